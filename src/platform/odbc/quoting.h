#pragma once

#include <string>
#include <string_view>
#include <vector>

/// The only ways in which a name or a text becomes part of a statement. Values go as parameters.
namespace virmo::odbc {

/// A database, table or column name as a delimited identifier. Throws `invalid_argument` for a name that no
/// server has: an empty one, or one with a NUL.
std::string identifier(std::string_view name);

/// "[a], [b]".
std::string identifiers(const std::vector<std::string>& names);

/// A text as a string literal, for the few places where the server takes no parameter.
std::string literal(std::string_view text);

/// A table of the connection's current database, or of another one on the same server.
struct TableName {
    TableName(std::string table, std::string database = {})
        : table(std::move(table)), database(std::move(database)) {}
    TableName(const char* table) : table(table) {}

    /// From "database.dbo.table", "dbo.table" or "table", none of them delimited.
    static TableName parse(std::string_view name);

    /// "[table]" or "[database].[dbo].[table]".
    std::string sql() const;

    std::string table;
    std::string database;
};

}  // namespace virmo::odbc
