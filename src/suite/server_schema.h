#pragma once

#include "platform/odbc/connection.h"
#include "suite/definition.h"

/// How the suite's tables look on SQL Server. Each has its fields between two columns that the server fills:
/// the row's number `id_riadok` and its version `f_timestamp`. The field `key` is `key_` there, because the
/// server keeps that word for itself.
namespace virmo::suite {

/// Whether a company on SQL Server has this table or view in its database, and not in a file.
bool lives_on_server(const Definition& table);

/// The name of a field's column.
std::string server_name(std::string_view field);
odbc::Column server_column(const db::Field& field);
std::vector<odbc::Column> server_columns(const Definition& table);

/// The fields of a cursor over these columns of the table: as its definition has them where that still holds,
/// and otherwise the nearest that lose nothing.
db::Fields cursor_fields(std::string_view table, const std::vector<odbc::Column>& columns);

/// By its name in any case; null when there is none.
const odbc::Column* find_column(const std::vector<odbc::Column>& columns, std::string_view name);

/// Makes the empty table, with the indexes of the definition of that name if there is one.
void create_server_table(odbc::Connection& server, const odbc::TableName& table,
                         const std::vector<odbc::Column>& columns);
/// Adds the columns that the table lacks and widens those that are too narrow. Nothing is dropped or
/// narrowed.
void upgrade_server_table(odbc::Connection& server, const odbc::TableName& table,
                          const std::vector<odbc::Column>& wanted);

}  // namespace virmo::suite
