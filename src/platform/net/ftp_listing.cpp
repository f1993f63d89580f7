/*
 * Turns the text of an FTP LIST answer into entries, line by line. The helpers take words off the
 * front of a `string_view` held by reference, so the order of their calls must follow the order of
 * the columns, and they report what they cannot read as an empty optional. The first character of
 * a line decides between the DOS and the Unix reader. A line that gives no entry, or an entry
 * without a name, ends the whole parse with a `Failure`.
 */
#include "platform/net/ftp_listing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "platform/base/text.h"
#include "platform/net/failure.h"

namespace virmo::net {
namespace {

// On a line of nothing but blanks the search gives `npos`; the minimum turns that into the line's
// size, so the line becomes empty.
void skip_blanks(std::string_view& line) {
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
}

/// Takes a word and the one blank after it off the line.
std::string_view take_word(std::string_view& line) {
    skip_blanks(line);
    const std::string_view word = line.substr(0, line.find(' '));
    // Further blanks stay on the line, so a Unix name that begins with a blank keeps it.
    line.remove_prefix(std::min(word.size() + 1, line.size()));
    return word;
}

// The whole word must be a number that fits: "", "12a", "-1" and, for 16 bits, "70000" all give
// nothing.
template <typename Integer = std::uint16_t>
std::optional<Integer> number(std::string_view digits) {
    Integer value{};
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    return error == std::errc() && stop == end ? std::optional(value) : std::nullopt;
}

std::optional<int> month_number(std::string_view name) {
    constexpr std::array names{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i) {
        if (text::equal_ignoring_case(name, names.at(i))) return i + 1;
    }
    return std::nullopt;
}

/// From "14:05" or "02:05PM".
std::optional<int> minute_of_day(std::string_view time) {
    const bool afternoon = time.ends_with("PM");
    const bool twelve_hours = afternoon || time.ends_with("AM");
    if (twelve_hours) time.remove_suffix(2);

    const std::size_t colon = time.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto hour = number(time.substr(0, colon));
    const auto minute = number(time.substr(colon + 1));
    if (!hour || !minute || *hour > 23 || *minute > 59) return std::nullopt;
    // Twelve counts as hour 0 of its half day: "12:05AM" is 5, "12:05PM" is 725 and "02:05PM" is
    // 845.
    return (twelve_hours ? *hour % 12 + (afternoon ? 12 : 0) : *hour) * 60 + *minute;
}

/// From "Mar 12 10:30" or "Mar 12 2019" at the start of the line.
std::optional<DateTime> take_unix_time(std::string_view& line, Date today) {
    const auto month = month_number(take_word(line));
    const auto day = number(take_word(line));
    const std::string_view time_or_year = take_word(line);
    if (!month || !day) return std::nullopt;

    // "2019" is a number to its end, while "10:30" stops at the colon and falls through to the
    // time. A date that `from_parts` rejects becomes the default `Date`, so the line still counts
    // as read.
    if (const auto year = number(time_or_year))
        return DateTime(Date::from_parts(*year, *month, *day).value_or(Date()));
    const auto minute = minute_of_day(time_or_year);
    if (!minute) return std::nullopt;

    // The latest such day that is not in the future; the server's time zone may be a day ahead.
    Date date;
    // Years rise, so the last fit wins. With today 1 January 2025, "Dec 31" is 364 days ahead in
    // 2025 and so means 2024; with today 31 December 2024, "Jan 1" is one day ahead in 2025 and is
    // taken as that. "Feb 29" may fit none of the three years and then keeps the default `Date`.
    for (const int year : {today.year() - 1, today.year(), today.year() + 1}) {
        const auto candidate = Date::from_parts(year, *month, *day);
        if (candidate && *candidate - today <= 1) date = *candidate;
    }
    return DateTime(date, 0, *minute);
}

/// "-rw-r--r--  1 owner group  1234 Mar 12 10:30 name". Servers differ in the columns before the size.
std::optional<FtpEntry> unix_entry(std::string_view line, Date today) {
    const std::string_view mode = take_word(line);
    if (mode.size() < 10 || !text::contains("-dlbcps", mode.substr(0, 1))) return std::nullopt;

    // Each turn tries one word as the size and what follows it as the time. In the example above,
    // "1" is a number but "owner" is no month, so the search moves on until "1234" is followed by
    // "Mar 12 10:30".
    while (!line.empty()) {
        const auto size = number<std::uint64_t>(take_word(line));
        // A copy, so that a failed attempt at a time leaves `line` at the next column.
        std::string_view name = line;
        const auto modified = take_unix_time(name, today);
        if (!size || !modified) continue;

        // A symbolic link is listed as "name -> target"; the name alone is kept.
        if (mode[0] == 'l') name = name.substr(0, name.find(" -> "));
        return FtpEntry{std::string(name), *size, mode[0] == 'd', *modified};
    }
    return std::nullopt;
}

/// "03-12-25  10:30AM  1234 name", with "<DIR>" in place of a directory's size.
std::optional<FtpEntry> dos_entry(std::string_view line) {
    const std::vector<std::string> parts = text::split(take_word(line), "-");
    const auto minute = minute_of_day(take_word(line));
    const std::string_view size_text = take_word(line);
    const auto size = number<std::uint64_t>(size_text);
    if (parts.size() != 3 || !minute || (!size && size_text != "<DIR>")) return std::nullopt;

    int year = number(parts[2]).value_or(0);
    // Two digits are given a century: 79 becomes 2079, 80 becomes 1980, and 2025 stays as it is.
    if (year < 100) year += year < 80 ? 2000 : 1900;
    const auto date = Date::from_parts(year, number(parts[0]).value_or(0), number(parts[1]).value_or(0));
    skip_blanks(line);
    // Without a number the size text can only be "<DIR>" here, so a missing size marks a
    // directory.
    return FtpEntry{std::string(line), size.value_or(0), !size, DateTime(date.value_or(Date()), 0, *minute)};
}

}  // namespace

std::vector<FtpEntry> parse_ftp_listing(std::string_view listing, Date today) {
    std::vector<FtpEntry> entries;
    for (const std::string& line : text::lines(listing)) {
        // Blank lines must go first, since the next step reads `line[0]`.
        if (text::is_blank(line) || line.starts_with("total ")) continue;
        std::optional<FtpEntry> entry = text::is_digit(line[0]) ? dos_entry(line) : unix_entry(line, today);
        if (!entry || entry->name.empty())
            throw Failure(Cause::bad_answer,
                          fmt::format("Cannot read this line of an FTP listing: {}", line));
        entries.push_back(std::move(*entry));
    }
    return entries;
}

}  // namespace virmo::net
