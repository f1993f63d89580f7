#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/date.h"

namespace virmo::host {

/// The regions whose dates this system writes in their own words, by the locale ids that the suite's code
/// passes.
namespace locale {
constexpr int slovak = 0x041B;
constexpr int czech = 0x0405;
constexpr int english_us = 0x0409;
constexpr int english_uk = 0x0809;
}  // namespace locale

/// The region's own pictures of a date.
enum class DateLength { short_date, long_date, year_month, month_day };

/// The picture by which the region writes a date of that length; nothing for a region this system does not
/// know.
std::optional<std::string> regional_date_picture(int locale, DateLength length);

/// Writes a date by a picture, in the words of the region. In the picture `d` is the day and `dd` the day
/// with two digits, `ddd` and `dddd` the weekday's short and full name; `M`, `MM`, `MMM` and `MMMM` the month
/// in the same four ways; `y` and `yy` the year's last two digits, without and with a leading zero, and
/// `yyyy` the whole year; `g` the era. A full month name next to a day number takes the form that the
/// region's grammar asks for there ("29. decembra"). Text between single quotes is taken as it stands, two
/// quotes in a row standing for one, and so is every other character. Nothing for a region this system does
/// not know or an empty date.
std::optional<std::string> format_regional_date(int locale, Date date, std::string_view picture);

}  // namespace virmo::host
