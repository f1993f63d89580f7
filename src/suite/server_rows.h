#pragma once

#include "platform/db/cursor.h"
#include "platform/odbc/connection.h"

/// Whole tables on their way to SQL Server. The caller decides what one transaction covers.
namespace virmo::suite {

/// "INSERT INTO [table] ([a], [b]) VALUES (?, ?)".
std::string insert_statement(const odbc::TableName& table, const std::vector<std::string>& columns);

/// Inserts these rows of the source, with one prepared statement, and gives their number. A column takes the
/// field of its name, or the one whose name is cut from it; a null becomes blank where nulls are refused.
std::int64_t insert_rows(odbc::Connection& server, const odbc::TableName& table, const db::Cursor& source,
                         const db::Where& where = {});

/// Inserts all the rows of one server table into another, over these columns and in the order of their
/// numbers.
void copy_rows(odbc::Connection& server, const odbc::TableName& source, const odbc::TableName& target,
               const std::vector<std::string>& columns);

/// The statement that reads these columns, by default all, of every row in the order of the rows' numbers.
std::string select_in_order(odbc::Connection& server, const odbc::TableName& table,
                            std::string_view columns = "*");

}  // namespace virmo::suite
