#pragma once

#include "frame/opendbf.h"
#include "platform/odbc/connection.h"

/// The table opener's road for a company on SQL Server.
namespace virmo::frame {

/// The connection over which the company's tables are opened: `nsqlhandle` in the automatic programs, and
/// otherwise the application object's. Nothing for a company in a directory.
std::optional<int> company_connection(const runtime::Runtime& runtime);

/// The connection, when the company's database holds a table or view of this name. A server that refuses to
/// say holds none. Throws when the link to it is lost and the table may be there: a file of that name is then
/// no substitute.
std::optional<int> server_holding(runtime::Runtime& runtime, const std::string& table);

/// The same for a backup or a restore, which must not take a silent server for a missing table: null only
/// when the company is not on the server or the server says that it has no such table. Any failure is thrown.
odbc::Connection* server_with(runtime::Runtime& runtime, const std::string& table);

/// Opens the table as a server cursor that the data session's holder keeps, and selects it.
db::Cursor& open_on_server(runtime::Runtime& runtime, int handle, const std::string& alias,
                           const OpenOptions& options);

/// For a backup or a merge, which must have all the rows as they are now: opens the whole table anew, in
/// place of whatever has the alias. Null when the company or the table is not on the server. Any failure is
/// thrown; none makes the table count as missing or a file stand in for it.
db::Cursor* fetch_from_server(runtime::Runtime& runtime, const std::string& table);

}  // namespace virmo::frame
