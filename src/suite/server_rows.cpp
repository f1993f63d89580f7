/*
 * Builds the statements that fill server tables, either row by row from a cursor or from one
 * server table to another. `insert_rows` pairs each writable column with a source field once, then
 * runs one statement for every row. `copy_rows` leaves the work to the server and takes its order
 * from `select_in_order`. Neither opens a transaction.
 */
#include "suite/server_rows.h"

#include <algorithm>

#include "platform/base/text.h"
#include "platform/odbc/statement.h"
#include "suite/server_schema.h"

namespace virmo::suite {
namespace {

/// Where a column's values come from.
struct Feed {
    // Position in the source's schema, not in the table.
    std::size_t field;
    /// In place of a null.
    Value blank;
};

/// The source's field for a column of the table. A copy knows a long name only as it was cut.
std::optional<std::size_t> field_of(const db::Schema& source, const db::Schema& table, std::size_t column) {
    const std::string& name = table[column].name;
    // The column's full name goes first. Failing that, column `key_` takes the source's field
    // `key`, and any other column is looked up by its short name.
    if (const auto field = source.find(name)) return field;
    return source.find(name == server_name("key") ? "key" : table.short_name(column));
}

}  // namespace

// Values must be bound in the order of `columns`. The list must not be empty; `insert_rows` and
// the origin's layout both fail earlier when no column can be written.
std::string insert_statement(const odbc::TableName& table, const std::vector<std::string>& columns) {
    return fmt::format("INSERT INTO {} ({}) VALUES ({})", table.sql(), odbc::identifiers(columns),
                       text::join(std::vector<std::string>(columns.size(), "?"), ", "));
}

std::int64_t insert_rows(odbc::Connection& server, const odbc::TableName& table, const db::Cursor& source,
                         const db::Where& where) {
    const std::vector<odbc::Column> all = server.columns(table);
    // Made from `all`, so both have the same positions. That is why `position` advances below even
    // for columns that are skipped.
    const db::Schema as_fields(cursor_fields(table.table, all));
    std::vector<std::string> columns;
    std::vector<Feed> feeds;
    for (std::size_t position = 0; const odbc::Column& column : all) {
        const auto field = field_of(source.schema(), as_fields, position++);
        if (!field || !column.is_writable()) continue;
        // `columns` and `feeds` grow together, so the n-th value belongs to the n-th mark.
        columns.push_back(column.name);
        feeds.push_back(
            {*field, column.nullable ? Value() : Value::empty_of(source.schema()[*field].value_type())});
    }
    if (columns.empty())
        fail(Errc::unknown_name, "Table {} has none of the fields of its new rows", table.table);

    odbc::Statement insert(server, insert_statement(table, columns));
    std::int64_t count = 0;
    odbc::Tuple values;
    source.scan(where, [&](const db::Row& row) {
        values.clear();
        for (const Feed& feed : feeds)
            values.push_back(row.is_null(feed.field) ? feed.blank : row.value(feed.field));
        insert.execute(values);
        ++count;
        return true;
    });
    return count;
}

void copy_rows(odbc::Connection& server, const odbc::TableName& source, const odbc::TableName& target,
               const std::vector<std::string>& columns) {
    // One list serves both INSERT and SELECT, which keeps source and target columns aligned.
    const std::string names = odbc::identifiers(columns);
    server.execute(
        fmt::format("INSERT INTO {} ({}) {}", target.sql(), names, select_in_order(server, source, names)));
}

std::string select_in_order(odbc::Connection& server, const odbc::TableName& table,
                            std::string_view columns) {
    const std::vector<odbc::Column> all = server.columns(table);
    // Without an identity column there is no ORDER BY, and the server may return the rows in any
    // order. The column need not be among those selected.
    const auto number = std::ranges::find_if(all, &odbc::Column::identity);
    return fmt::format("SELECT {} FROM {}{}", columns, table.sql(),
                       number == all.end() ? "" : " ORDER BY " + odbc::identifier(number->name));
}

}  // namespace virmo::suite
