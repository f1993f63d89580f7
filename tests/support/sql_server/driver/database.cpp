/*
 * Runs single statements on a SQLite connection and returns their results complete, with columns
 * described in the server's types. The rows are collected first, because the type of a computed
 * column is found from its values; then the values are conformed to the types found. Failures go
 * through `refuse`, which turns SQLite's message into a state and a text.
 */
#include "support/sql_server/driver/database.h"

#include <algorithm>

#include "platform/base/text.h"
#include "support/sql_server/driver/functions.h"

namespace virmo::test::server {
namespace {

/// SQLite knows the type of no expression, so its values must tell.
ColumnType type_of_expression(const Answer& answer, std::size_t column) {
    // Without rows, or with nothing but nulls, the column stays an int. Bytes or ordinary text
    // settle the type at once; a date or a large number only changes the guess, and the search
    // goes on.
    const char* declaration = "int";
    for (const std::vector<Value>& row : answer.rows) {
        const Value& value = row[column];
        if (value.type() == Type::bytes) return ColumnType::named("image");
        if (value.is_text()) {
            // Text counts as a moment only if reading it and showing it again gives the same
            // characters.
            if (shown(read_moment(value.text())) != value.text()) return ColumnType::named("nvarchar(4000)");
            declaration = "datetime";
        }
        if (value.is_number() && (!value.number().is_whole() || value.number().abs() > 2'000'000'000)) {
            declaration = "numeric(38,6)";
        }
    }
    return ColumnType::named(declaration);
}

}  // namespace

Database::Database(const std::string& path) {
    sqlite3_open(path.c_str(), &handle_);
    // A lock held by another connection is waited for up to five seconds before the statement
    // fails.
    sqlite3_busy_timeout(handle_, 5000);
    // SQLite keeps functions and collations per connection, so a new one has to be taught them
    // before it runs statements that use them.
    define_functions(handle_);
    run("PRAGMA synchronous = OFF");
}

Answer Database::run(const std::string& sql, std::span<const Value> parameters) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) refuse();
    // The guard also finalizes when `refuse` throws further down; the message has been copied by
    // then.
    const Finally finalize([statement] { sqlite3_finalize(statement); });
    // The statements of a batch share one list of parameters, so a statement may get more than it
    // uses. Those past its highest number are left out, since binding them would be an error.
    for (int number = 1; const Value& value : parameters) {
        if (number <= sqlite3_bind_parameter_count(statement)) bind(statement, number++, value);
    }

    // The first step may find that another connection changed the table, and with it the columns.
    Answer answer;
    int status = SQLITE_ROW;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
        std::vector<Value>& row = answer.rows.emplace_back();
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            row.push_back(value_of(sqlite3_column_value(statement, column)));
        }
    }
    if (status != SQLITE_DONE) refuse();

    // Must follow the stepping, as `type_of_expression` looks through the collected rows.
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        const auto position = static_cast<std::size_t>(column);
        const auto stored = describe_stored(statement, column);
        answer.columns.push_back(stored ? *stored
                                        : ResultColumn{.type = type_of_expression(answer, position)});
        answer.columns.back().name = sqlite3_column_name(statement, column);
        for (std::vector<Value>& row : answer.rows)
            row[position] = answer.columns.back().type.conform(row[position]);
    }
    // A statement with columns keeps -1 as its count.
    if (answer.columns.empty()) answer.changed = sqlite3_changes(handle_);
    return answer;
}

std::optional<ResultColumn> Database::describe_stored(sqlite3_stmt* statement, int column) const {
    // An expression has no table name, and SQLite's own tables are left out too; the caller then
    // judges by the values. The lookup goes by the original column name, so an alias does not
    // disturb it.
    const char* table = sqlite3_column_table_name(statement, column);
    const char* type = nullptr;
    int not_null = 0;
    int identity = 0;
    if (table == nullptr || std::string_view(table).starts_with("sqlite_") ||
        sqlite3_table_column_metadata(handle_, sqlite3_column_database_name(statement, column), table,
                                      sqlite3_column_origin_name(statement, column), &type, nullptr,
                                      &not_null, nullptr, &identity) != SQLITE_OK) {
        return std::nullopt;
    }
    return ResultColumn{
        .type = ColumnType::stored_as(type), .nullable = not_null + identity == 0, .identity = identity != 0};
}

void Database::refuse() const {
    const std::string message = sqlite3_errmsg(handle_);
    // The form that `call_function` gives a refusal: "42000|Invalid length parameter." has its bar
    // at position 5 and splits into state and text.
    if (message.find('|') == 5) throw Refusal{message.substr(0, 5), message.substr(6)};
    if (sqlite3_errcode(handle_) == SQLITE_CONSTRAINT) throw Refusal{"23000", message};

    // SQLite has one general code for these errors, so the wording decides; the first match wins.
    for (const auto& [words, state] : {std::pair{"no such table", "42S02"},
                                       {"no such column", "42S22"},
                                       {"has no column named", "42S22"},
                                       {"already exists", "42S01"}}) {
        if (text::contains(message, words)) throw Refusal{state, message};
    }
    throw Refusal{"42000", message};
}

}  // namespace virmo::test::server
