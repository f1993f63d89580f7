#pragma once

#include <fmt/core.h>

#include <stdexcept>
#include <string>
#include <utility>

// `base` is the vocabulary of every other folder, so its names need no prefix anywhere inside `virmo`.
namespace virmo::inline base {

/// The runtime's error numbers. The suite's programs and stored error logs know them by value.
enum class Errc : int {
    file_not_found = 1,
    record_out_of_range = 5,
    too_many_open_files = 6,  ///< the process may hold no more
    file_exists = 7,
    type_mismatch = 9,
    syntax = 10,
    invalid_argument = 11,
    unknown_name = 12,  ///< of a variable, field, function, program or form
    unknown_alias = 13,
    not_a_table = 15,
    alias_in_use = 24,
    numeric_overflow = 39,
    damaged_memo = 41,
    disk_full = 56,
    file_locked = 108,
    record_locked = 109,
    needs_exclusive = 110,
    read_only = 111,
    invalid_key = 112,
    damaged_index = 114,
    invalid_path = 202,
    read_failed = 1104,
    write_failed = 1105,
    division_by_zero = 1307,
    unsupported = 1001,
    connection = 1526,  ///< reported by a server or by the way to it
    trigger_failed = 1539,
    uncommitted_changes = 1545,
    damaged_container = 1552,
    not_in_container = 1562,
    null_refused = 1581,
    update_conflict = 1585,
    transaction = 1593,
    unknown_tag = 1683,
    access_denied = 1705,  ///< also a table that is in use elsewhere
    not_unique = 1884,
    text_does_not_fit = 1903,  ///< too long for its place, or not expressible in its code page
    damaged_file = 2091,
};

/// What the platform throws. The text names the file, field or position at fault.
class Error : public std::runtime_error {
public:
    Error(Errc code, const std::string& text) : std::runtime_error(text), code_(code) {}

    Errc code() const { return code_; }
    int number() const { return static_cast<int>(code_); }

private:
    Errc code_;
};

[[noreturn]] void throw_error(Errc code, fmt::string_view format, fmt::format_args arguments);

/// Throws an `Error` with a formatted text.
template <typename... Arguments>
[[noreturn]] void fail(Errc code, fmt::format_string<Arguments...> format, Arguments&&... arguments) {
    throw_error(code, format, fmt::make_format_args(arguments...));
}

/// Runs one step whose failure is dealt with here: an `Error` that it throws goes to `on_failure`, and the
/// result is false. Anything else that it throws passes on.
template <typename Step, typename OnFailure>
bool attempt(Step&& step, OnFailure&& on_failure) {
    try {
        step();
        return true;
    } catch (const Error& error) {
        on_failure(error);
        return false;
    }
}

/// Runs one step whose failure is to be ignored. False when it threw an `Error`.
template <typename Step>
bool attempt(Step&& step) {
    return attempt(std::forward<Step>(step), [](const Error&) {});
}

}  // namespace virmo::inline base
