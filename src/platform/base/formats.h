#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/value.h"

namespace virmo::inline base {

enum class DateStyle {
    german,    ///< 31.12.24
    british,   ///< 31/12/24
    american,  ///< 12/31/24
    ansi,      ///< 24.12.31
};

/// The runtime's settings for turning values into text and back, and for ordering text.
struct Formats {
    DateStyle date_style = DateStyle::german;
    bool century = false;  ///< years in four digits
    char point = '.';
    char thousands_separator = ' ';
    int decimals = 2;  ///< shown for a fraction that comes with no number of its own, such as a quotient
    std::string currency = " Sk";  ///< placed after the amount
    std::string null_text;
    Collation collation = Collation::slovak;

    /// The empty date keeps its separators: "  .  .  ".
    std::string date_text(Date date) const;
    /// The date, a blank and the time on the 24-hour clock.
    std::string date_time_text(DateTime time) const;
    /// Rounded and right-aligned in `width` characters. Decimals give way to a long whole part; a whole part
    /// that does not fit gives asterisks.
    std::string number_text(const Decimal& number, int width = 10, int places = 0) const;
    /// Any value as a person reads it, without padding. Logicals are ".T." and ".F.".
    std::string to_text(const Value& value) const;

    /// Day, month and year in the style's order, or "^2024-12-31". A two-digit year lies in 1950 to 2049.
    /// The empty date for anything else.
    Date parse_date(std::string_view text) const;
    /// A date as above, then optionally hours, minutes and seconds.
    DateTime parse_date_time(std::string_view text) const;
};

}  // namespace virmo::inline base
