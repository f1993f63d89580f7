#pragma once

#include "platform/runtime/runtime.h"

/// For the programs that work with a company on SQL Server without a log-in.
namespace virmo::frame {

/// Opens a connection to a database, which is then the caller's. Gives its handle, or -1 after a message box.
int sql_pripoj(runtime::Runtime& runtime, std::string lcserver, std::string lcdatabaza, std::string lcuser,
               std::string lcpassword);

/// Makes a table that was copied from SQL Server behave like a local one: texts, numbers, logicals and dates
/// that are null become blank, and so does 1 January 1900. Under the alias `expsub`, which must be in
/// exclusive use, it also loses the row versions and gets the field `key` back.
void util_zrusnull(db::Cursor& ccursor);
/// The same for every table of the current directory. They stay open.
void util_zrusnull(runtime::Runtime& runtime);

}  // namespace virmo::frame
