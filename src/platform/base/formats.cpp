/*
 * Turns values into display text, and date text back into values, following the settings held in
 * the struct. Writing and reading dates share `layout_of`, so both use the same order of day,
 * month and year. Reading splits the text into groups of digits, fills in a missing time and
 * checks the parts; text it cannot accept gives an empty value instead of an error.
 */
#include "platform/base/formats.h"

#include <algorithm>

#include "platform/base/error.h"
#include "platform/base/text.h"

namespace virmo::inline base {
namespace {

struct DateLayout {
    std::string_view order;
    char separator;
};

DateLayout layout_of(DateStyle style) {
    switch (style) {
        case DateStyle::german: break;
        case DateStyle::british: return {"dmy", '/'};
        case DateStyle::american: return {"mdy", '/'};
        case DateStyle::ansi: return {"ymd", '.'};
    }
    return {"dmy", '.'};
}

/// The runs of digits of a text that holds nothing else but separators; none for any other text.
std::vector<std::string> digit_groups(std::string_view text) {
    std::string spaced(text);
    for (char& c : spaced) {
        if (text::contains("./-:,T^", std::string_view(&c, 1))) c = ' ';
        if (c != ' ' && !text::is_digit(c)) return {};
    }
    std::vector<std::string> groups = text::list_items(spaced, " ");
    // The limit of four digits keeps `std::stoi` in `parse_date_time` within range. It also means
    // that an unseparated "20241231" is no date.
    const bool too_long =
        std::ranges::any_of(groups, [](const std::string& group) { return group.size() > 4; });
    return too_long ? std::vector<std::string>() : groups;
}

}  // namespace

std::string Formats::date_text(Date date) const {
    const auto [order, separator] = layout_of(date_style);
    const std::string digits = date.digits();
    std::string result;
    for (const char part : order) {
        if (!result.empty()) result += separator;
        if (part == 'y') result += century ? digits.substr(0, 4) : digits.substr(2, 2);
        if (part == 'm') result += digits.substr(4, 2);
        if (part == 'd') result += digits.substr(6, 2);
    }
    return result;
}

std::string Formats::date_time_text(DateTime time) const {
    return date_text(time.date()) + ' ' + (time.is_empty() ? "  :  :  " : time.time_text());
}

std::string Formats::number_text(const Decimal& number, int width, int places) const {
    const auto room = static_cast<std::size_t>(std::max(width, 0));
    // Each pass rounds the original number again with one place fewer, so errors do not add up.
    // 1234.56 in 6 characters fails with 2 places and fits as "1234.6".
    for (places = std::clamp(places, 0, 18); places >= 0; --places) {
        std::string digits = number.rounded(places).to_string();
        if (digits.size() > room) continue;
        std::ranges::replace(digits, '.', point);
        return text::pad_left(digits, room);
    }
    return std::string(room, '*');
}

std::string Formats::to_text(const Value& value) const {
    switch (value.type()) {
        case Type::null: return null_text;
        case Type::logical: return value.flag() ? ".T." : ".F.";
        case Type::number: return text::replace_all(value.number().to_string(), ".", std::string(1, point));
        case Type::date: return date_text(value.date());
        case Type::date_time: return date_time_text(value.date_time());
        case Type::text: return value.text();
        case Type::bytes: break;
    }
    std::string digits;
    // The cast keeps bytes from 0x80 up from being formatted as negative numbers.
    for (const char byte : value.bytes().data)
        digits += fmt::format("{:02X}", static_cast<unsigned char>(byte));
    return digits;
}

Date Formats::parse_date(std::string_view text) const {
    return parse_date_time(text).date();
}

DateTime Formats::parse_date_time(std::string_view text) const {
    std::vector<std::string> groups = digit_groups(text);
    // Three groups make a date, up to three more a time. "31.12.24 8:05" has five, and the seconds
    // are filled with zero.
    if (groups.size() < 3 || groups.size() > 6) return {};
    groups.resize(6, "0");

    // A leading caret fixes the order to year, month, day whatever the style.
    const std::string_view order =
        text::trim_view(text).starts_with('^') ? "ymd" : layout_of(date_style).order;
    const auto number = [&](std::size_t position) { return std::stoi(groups[position]); };
    int year = number(order.find('y'));
    // The number of digits decides, not the value: "24" becomes 2024 and "75" 1975, while "0024"
    // stays the year 24.
    if (groups[order.find('y')].size() <= 2) year += year < 50 ? 2000 : 1900;

    const std::optional<Date> date = Date::from_parts(year, number(order.find('m')), number(order.find('d')));
    // Upper limits are enough, as groups of digits cannot be negative.
    if (!date || number(3) > 23 || number(4) > 59 || number(5) > 59) return {};
    return DateTime(*date, number(3), number(4), number(5));
}

}  // namespace virmo::inline base
