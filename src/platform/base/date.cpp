/*
 * Calendar arithmetic on Julian day numbers, with `std::chrono` turning them into years, months
 * and days. A `Date` is one such number, 0 being the empty date, and `from_julian` is where a
 * number is checked and stored. `DateTime` adds the second of the day, which `plus_seconds` keeps
 * from 0 to 86,399 by carrying whole days into the date.
 */
#include "platform/base/date.h"

#include <algorithm>
#include <chrono>
#include <ostream>

#include "platform/base/error.h"
#include "platform/base/text.h"

namespace virmo::inline base {
namespace {

namespace chrono = std::chrono;

constexpr std::int32_t julian_of_1970 = 2'440'588;
// 1 January of year 1 and 31 December 9999.
constexpr std::int32_t first_julian = 1'721'426;
constexpr std::int32_t last_julian = 5'373'484;
constexpr int last_year = 9999;

// Not for the empty date: its 0 would come out as a real day, so callers test `is_empty` first.
chrono::year_month_day civil(std::int32_t julian) {
    return chrono::sys_days{chrono::days{julian - julian_of_1970}};
}

[[noreturn]] void out_of_range() {
    fail(Errc::invalid_argument, "The date is outside the years 1 to 9999");
}

}  // namespace

Date::Date(int year, int month, int day) {
    const std::optional<Date> date = from_parts(year, month, day);
    if (!date) fail(Errc::invalid_argument, "There is no date {}.{}.{}", day, month, year);
    *this = *date;
}

std::optional<Date> Date::from_parts(int year, int month, int day) {
    // Checked before chrono sees the numbers, because its month and day types do not keep values
    // that are far out of range. `ok()` then refuses days such as 29 February 2023.
    if (year < 1 || year > last_year || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    const chrono::year_month_day parts = chrono::year{year} / month / day;
    if (!parts.ok()) return std::nullopt;
    return from_julian(chrono::sys_days{parts}.time_since_epoch().count() + julian_of_1970);
}

std::optional<Date> Date::from_digits(std::string_view digits) {
    if (digits.size() != 8) return std::nullopt;
    int number = 0;
    for (const char digit : digits) {
        if (!text::is_digit(digit)) return std::nullopt;
        number = number * 10 + (digit - '0');
    }
    // 20241231 splits into 2024, 12 and 31. Eight zeros give nothing, not the empty date.
    return from_parts(number / 10'000, number / 100 % 100, number % 100);
}

Date Date::from_julian(std::int64_t day) {
    if (day != 0 && (day < first_julian || day > last_julian)) out_of_range();
    Date date;
    date.julian_ = static_cast<std::int32_t>(day);
    return date;
}

int Date::year() const {
    return is_empty() ? 0 : static_cast<int>(civil(julian_).year());
}

int Date::month() const {
    return is_empty() ? 0 : static_cast<int>(static_cast<unsigned>(civil(julian_).month()));
}

int Date::day() const {
    return is_empty() ? 0 : static_cast<int>(static_cast<unsigned>(civil(julian_).day()));
}

std::string Date::digits() const {
    return is_empty() ? std::string(8, ' ') : fmt::format("{:08}", year() * 10'000 + month() * 100 + day());
}

Date Date::plus_days(std::int64_t days) const {
    if (is_empty()) return {};
    // Compared with the distance to each limit, so a huge `days` cannot overflow the sum below.
    if (days < first_julian - julian_ || days > last_julian - julian_) out_of_range();
    return from_julian(julian_ + days);
}

Date Date::plus_months(std::int64_t months) const {
    if (is_empty()) return {};
    // Months counted from January of year 0, so valid results run from 12 to 119,999. For 31
    // January 2024 plus one month, `now` is 24,288 and `then` 24,289: year 2024, month 2, and the
    // day drops to 29.
    const int now = year() * 12 + month() - 1;
    if (months < 12 - now || months >= (last_year + 1) * 12 - now) out_of_range();

    const int then = now + static_cast<int>(months);
    const auto last_day =
        static_cast<unsigned>((chrono::year{then / 12} / (then % 12 + 1) / chrono::last).day());
    return {then / 12, then % 12 + 1, std::min(day(), static_cast<int>(last_day))};
}

DateTime::DateTime(Date date, int hour, int minute, int second) : date_(date) {
    *this = plus_seconds(std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second);
}

std::string DateTime::time_text() const {
    return fmt::format("{:02}:{:02}:{:02}", hour(), minute(), second());
}

DateTime DateTime::plus_seconds(std::int64_t seconds) const {
    if (is_empty()) return {};
    // One day is borrowed, so that the rest is never negative.
    const std::int64_t rest = seconds % seconds_per_day + second_of_day_ + seconds_per_day;
    DateTime result;
    // The -1 gives back the borrowed day. From 00:00:10, -20 seconds make `rest` 86,390: no whole
    // day, so the date moves by -1 and the time is 23:59:50.
    result.date_ = date_.plus_days(seconds / seconds_per_day - 1 + rest / seconds_per_day);
    result.second_of_day_ = static_cast<std::int32_t>(rest % seconds_per_day);
    return result;
}

std::ostream& operator<<(std::ostream& out, Date date) {
    if (date.is_empty()) return out << "(no date)";
    return out << fmt::format("{:04}-{:02}-{:02}", date.year(), date.month(), date.day());
}

std::ostream& operator<<(std::ostream& out, DateTime time) {
    return out << time.date() << ' ' << time.time_text();
}

}  // namespace virmo::inline base
