/*
 * Gives a SQLite connection the server's scalar functions and its text comparison. A table lists
 * name, number of arguments and body, and one callback serves the whole table: SQLite hands it the
 * entry as user data, and it converts the arguments, runs the body and returns the value.
 * Exceptions end in that callback as SQLite errors, because they must not pass through C code.
 */
#include "support/sql_server/driver/functions.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "platform/base/object.h"
#include "support/sql_server/driver/types.h"

namespace virmo::test::server {
namespace {

struct Function {
    const char* name;
    int arguments;
    /// Not called when an argument is null.
    Value (*body)(Arguments);
};

// Turns the second argument of `left` and `right` into a count; a negative one would become huge
// as an unsigned number.
std::size_t count_in(const Value& value) {
    if (value.integer() < 0) throw Refusal{"42000", "Invalid length parameter."};
    return static_cast<std::size_t>(value.integer());
}

Value now(Arguments) {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The C library counts years from 1900 and months from 0.
    return DateTime(Date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday), local.tm_hour, local.tm_min,
                    local.tm_sec);
}

Value next_row_version(Arguments) {
    // The clock does not run backwards, and with the highest byte first a later version also
    // compares greater byte by byte.
    Bytes version;
    append_be<std::int64_t>(version.data, std::chrono::steady_clock::now().time_since_epoch().count());
    return version;
}

// The bodies take the shown form of a value, so numbers work as text too. `len` ignores trailing
// blanks: "ab  " gives 2. `upper` and `lower` replace SQLite's own, which change ASCII letters
// only.
constexpr Function functions[] = {
    {"conform", 2, [](Arguments it) { return ColumnType::stored_as(it[0].text()).conform(it[1]); }},
    {"next_row_version", 0, next_row_version},
    {"getdate", 0, now},
    {"serverproperty", 1, [](Arguments) -> Value { return "Slovak_CI_AS"; }},
    {"len", 1, [](Arguments it) -> Value { return text::length(text::trim_right(shown(it[0]))); }},
    {"left", 2, [](Arguments it) -> Value { return text::left(shown(it[0]), count_in(it[1])); }},
    {"right", 2, [](Arguments it) -> Value { return text::right(shown(it[0]), count_in(it[1])); }},
    {"upper", 1, [](Arguments it) -> Value { return text::upper(shown(it[0])); }},
    {"lower", 1, [](Arguments it) -> Value { return text::lower(shown(it[0])); }},
    {"year", 1, [](Arguments it) -> Value { return read_moment(shown(it[0])).date().year(); }},
    {"month", 1, [](Arguments it) -> Value { return read_moment(shown(it[0])).date().month(); }},
};

void call_function(sqlite3_context* call, int count, sqlite3_value** stored) {
    std::vector<Value> arguments;
    std::transform(stored, stored + count, std::back_inserter(arguments), value_of);
    // Returning without a result makes it null in SQLite, so one null argument gives null.
    if (std::count(arguments.begin(), arguments.end(), Value()) > 0) return;
    try {
        give(call, static_cast<const Function*>(sqlite3_user_data(call))->body(arguments));
    } catch (const Refusal& refusal) {
        // `Database::refuse` takes this apart again at the bar. An `Error` below has no state, so
        // there the wording decides.
        sqlite3_result_error(call, (refusal.state + '|' + refusal.text).c_str(), -1);
    } catch (const Error& error) {
        sqlite3_result_error(call, error.what(), -1);
    }
}

std::string folded(int length, const void* content) {
    return text::lower(
        text::trim_right_view({static_cast<const char*>(content), static_cast<std::size_t>(length)}));
}

// Both sides are folded alike, so "ABC " equals "abc"; the rest is compared byte by byte.
int compare_texts(void*, int first_length, const void* first, int second_length, const void* second) {
    return folded(first_length, first).compare(folded(second_length, second));
}

}  // namespace

void define_functions(sqlite3* database) {
    sqlite3_create_collation(database, "server", SQLITE_UTF8, nullptr, compare_texts);
    for (const Function& function : functions) {
        // SQLite keeps the pointer to the entry, which is valid because the table is static. The
        // cast only suits the C interface; the callback reads the entry as const.
        sqlite3_create_function(database, function.name, function.arguments, SQLITE_UTF8,
                                const_cast<Function*>(&function), call_function, nullptr, nullptr);
    }
}

}  // namespace virmo::test::server
