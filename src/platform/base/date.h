#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace virmo::inline base {

/// A day of the years 1 to 9999, or the empty date, which is earlier than every day.
class Date {
public:
    constexpr Date() = default;
    /// Throws `invalid_argument` when the calendar has no such day.
    Date(int year, int month, int day);

    static std::optional<Date> from_parts(int year, int month, int day);
    /// From "20241231"; nothing for any other text.
    static std::optional<Date> from_digits(std::string_view digits);
    /// From a Julian day number, 0 being the empty date. Throws `invalid_argument` outside the range.
    static Date from_julian(std::int64_t day);

    bool is_empty() const { return julian_ == 0; }
    std::int32_t julian() const { return julian_; }

    // Each is 0 for the empty date.
    int year() const;
    int month() const;
    int day() const;
    /// 1 for Monday to 7 for Sunday.
    int weekday() const { return is_empty() ? 0 : julian_ % 7 + 1; }

    /// "20241231"; eight blanks for the empty date.
    std::string digits() const;

    // The empty date stays empty.
    Date plus_days(std::int64_t days) const;
    /// The same day of another month, or that month's last day when it is shorter.
    Date plus_months(std::int64_t months) const;

    friend int operator-(Date later, Date earlier) { return later.julian_ - earlier.julian_; }
    friend auto operator<=>(Date, Date) = default;

private:
    std::int32_t julian_ = 0;
};

/// A local date and time to the second, or the empty one.
class DateTime {
public:
    static constexpr int seconds_per_day = 86'400;

    constexpr DateTime() = default;
    /// Empty when the date is. Seconds beyond the day run on into the next days.
    explicit DateTime(Date date, int hour = 0, int minute = 0, int second = 0);

    bool is_empty() const { return date_.is_empty(); }
    Date date() const { return date_; }
    int second_of_day() const { return second_of_day_; }
    int hour() const { return second_of_day_ / 3600; }
    int minute() const { return second_of_day_ / 60 % 60; }
    int second() const { return second_of_day_ % 60; }

    /// "23:59:07".
    std::string time_text() const;

    DateTime plus_seconds(std::int64_t seconds) const;

    /// In seconds.
    friend std::int64_t operator-(DateTime later, DateTime earlier) {
        return std::int64_t{later.date_ - earlier.date_} * seconds_per_day + later.second_of_day_ -
               earlier.second_of_day_;
    }
    friend auto operator<=>(DateTime, DateTime) = default;

private:
    Date date_;
    std::int32_t second_of_day_ = 0;
};

std::ostream& operator<<(std::ostream& out, Date date);
std::ostream& operator<<(std::ostream& out, DateTime time);

}  // namespace virmo::inline base
