#pragma once

#include <sqlite3.h>

#include <string>

#include "platform/base/value.h"
#include "support/sql_server/driver/tokens.h"

namespace virmo::test::server {

/// One of the server's column types.
struct ColumnType {
    enum Family { bit, whole, exact, floating, date, date_time, fixed_text, text, bytes, row_version };

    /// From a declaration such as "NUMERIC (12, 2)".
    static ColumnType read(TokenReader& tokens);
    /// From `stored_name`.
    static ColumnType stored_as(std::string_view name);
    static ColumnType named(std::string_view declaration);

    /// The type in SQLite's schema. It says all about this one, and has SQLite convert no value.
    std::string stored_name() const;

    /// The value as a column of this type holds it: filled up, rounded, checked. Throws a `Refusal`.
    Value conform(const Value& value) const;

    std::string name;
    Family family = text;
    short odbc_type = 0;
    /// 0 for no limit.
    int size = 0;
    int places = 0;
};

// SQLite holds dates as text, and as text too the numbers that a double would round.
Value value_of(sqlite3_value* stored);
void bind(sqlite3_stmt* statement, int number, const Value& value);
void give(sqlite3_context* call, const Value& value);

/// "2024-12-31 23:59:07" and its shorter forms; the empty date-time for any other text.
DateTime read_moment(std::string_view text);
/// As a query would print it.
std::string shown(const Value& value);

}  // namespace virmo::test::server
