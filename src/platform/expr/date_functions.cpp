/*
 * Supplies the date and time functions of the expression language as one constant table. The
 * binder finds an entry by name, checks the number of arguments against it and calls its function
 * with a `Call`, which gives access to the arguments, the clock and the format settings. Null
 * arguments never arrive here, since no entry is marked `takes_null`. Functions that read the
 * clock carry `changing`, which keeps their results from being fixed at binding.
 */
#include "platform/expr/functions.h"

namespace virmo::expr {
namespace {

Date date_of_parts(const Call& call) {
    // The table admits one or two arguments as well, since it knows only a range; having the third
    // implies the first two.
    if (!call.has(2)) fail(Errc::invalid_argument, "A date needs a year, a month and a day");
    return {call.integer(0), call.integer(1), call.integer(2)};
}

Value date(const Call& call) {
    return call.has(0) ? date_of_parts(call) : call.environment.clock.today();
}

Value date_time(const Call& call) {
    if (!call.has(0)) return call.environment.clock.now();
    // Parts of the time that are left out count as 0, so three arguments give midnight.
    const int hour = call.integer(3, 0);
    const int minute = call.integer(4, 0);
    const int second = call.integer(5, 0);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        fail(Errc::invalid_argument, "There is no time {}:{}:{}", hour, minute, second);
    }
    return DateTime(date_of_parts(call), hour, minute, second);
}

/// With a second argument, the digits that sort by date.
Value date_text(const Call& call) {
    // Only the presence of the second argument matters here; its value is not looked at.
    return call.has(1) ? call[0].date().digits() : call.formats().date_text(call[0].date());
}

/// Form 1 is the digits that sort by time, form 2 the time of day alone.
Value date_time_text(const Call& call) {
    const DateTime time = call[0].date_time();
    switch (call.integer(1, 0)) {
        case 1:
            // An empty value gets six blanks where the digits of the time would stand, so the text
            // keeps its width.
            return time.date().digits() +
                   (time.is_empty() ? "      " : text::replace_all(time.time_text(), ":", ""));
        case 2: return time.time_text();
        // Form 0, which is also the omitted one, and every unlisted number give the text in the
        // user's format.
        default: return call.formats().date_time_text(time);
    }
}

/// Counts from Sunday, or from the day that the second argument gives by that count.
Value day_of_week(const Call& call) {
    const int first = call.integer(1, 1);
    if (first < 1 || first > 7) fail(Errc::invalid_argument, "A week has no day {}", first);
    const Date date = call[0].date();
    // Adding 8 keeps the left side of % from going negative. With weeks that start on Monday,
    // `first` is 2: a Monday gives (1 + 8 - 2) % 7 + 1 = 1 and a Sunday gives 7. An empty date has
    // day 0.
    return date.is_empty() ? 0 : (date.weekday() + 8 - first) % 7 + 1;
}

using C = const Call&;
// The mark belongs to the name, not to the call, so `DATE` with three constant arguments is not
// folded either.
constexpr auto changing = Function::Nature::changing;

// Exact names are tried before abbreviations, so `SEC` finds its own entry although `seconds`
// stands earlier and begins the same way.
constexpr Function functions[] = {
    {"date", 0, 3, date, changing},
    {"datetime", 0, 6, date_time, changing},
    {"time", 0, 0, [](C c) -> Value { return c.environment.clock.now().time_text(); }, changing},
    {"seconds", 0, 0, [](C c) -> Value { return c.environment.clock.now().second_of_day(); }, changing},
    {"dtoc", 1, 2, date_text},
    {"dtos", 1, 1, [](C c) -> Value { return c[0].date().digits(); }},
    {"ttoc", 1, 2, date_time_text},
    {"ctod", 1, 1, [](C c) -> Value { return c.formats().parse_date(c.text(0)); }},
    {"ctot", 1, 1, [](C c) -> Value { return c.formats().parse_date_time(c.text(0)); }},
    {"ttod", 1, 1, [](C c) -> Value { return c[0].date(); }},
    {"dtot", 1, 1, [](C c) -> Value { return c[0].date_time(); }},
    {"year", 1, 1, [](C c) -> Value { return c[0].date().year(); }},
    {"quarter", 1, 1, [](C c) -> Value { return (c[0].date().month() + 2) / 3; }},
    {"month", 1, 1, [](C c) -> Value { return c[0].date().month(); }},
    {"day", 1, 1, [](C c) -> Value { return c[0].date().day(); }},
    {"dow", 1, 2, day_of_week},
    {"hour", 1, 1, [](C c) -> Value { return c[0].date_time().hour(); }},
    {"minute", 1, 1, [](C c) -> Value { return c[0].date_time().minute(); }},
    {"sec", 1, 1, [](C c) -> Value { return c[0].date_time().second(); }},
    {"gomonth", 2, 2, [](C c) -> Value { return c[0].date().plus_months(c.integer(1)); }},
};

}  // namespace

std::span<const Function> date_functions() {
    return functions;
}

}  // namespace virmo::expr
