#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

/// Text is UTF-8. Every width and position here counts characters, from 0. A blank is the space alone.
namespace virmo::inline base::text {

constexpr bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

/// Takes the first character off a text that is not empty. A malformed byte counts as U+FFFD.
char32_t take_character(std::string_view& text);
void append_character(std::string& text, char32_t character);

bool is_ascii(std::string_view text);
std::size_t length(std::string_view text);
/// Nothing but blanks, tabs and line ends.
bool is_blank(std::string_view text);
/// A letter or "_", then letters, digits and "_": what a variable, field or alias may be called.
bool is_identifier(std::string_view text);

std::string trim(std::string_view text);
std::string trim_left(std::string_view text);
std::string trim_right(std::string_view text);
/// As `trim` and `trim_right` without the copy; the result points into the argument.
std::string_view trim_view(std::string_view text);
std::string_view trim_right_view(std::string_view text);

std::string left(std::string_view text, std::size_t count);
std::string right(std::string_view text, std::size_t count);
std::string mid(std::string_view text, std::size_t from, std::size_t count = std::string_view::npos);
/// Exactly `width` characters: filled on that side, or cut to the first `width`.
std::string pad_left(std::string_view text, std::size_t width, char fill = ' ');
std::string pad_right(std::string_view text, std::size_t width, char fill = ' ');

char32_t upper(char32_t character);
char32_t lower(char32_t character);
std::string upper(std::string_view text);
std::string lower(std::string_view text);
/// Each word with a capital first letter and the rest in lower case.
std::string proper(std::string_view text);
/// The plain letter under an accented one ('č' gives 'c'); any other character as it is.
char32_t unaccented(char32_t character);
std::string unaccented(std::string_view text);

inline bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}
bool equal_ignoring_case(std::string_view first, std::string_view second);
bool starts_ignoring_case(std::string_view text, std::string_view start);
bool contains_ignoring_case(std::string_view text, std::string_view part);
/// Whether the whole text fits a pattern in which `any_run` and `any_one` are the wildcards.
bool fits_pattern(std::string_view text, std::string_view pattern, char any_run, char any_one);

std::string replace_all(std::string_view text, std::string_view from, std::string_view to);
/// The pieces between the separators, as they stand. An empty text has none.
std::vector<std::string> split(std::string_view text, std::string_view separator);
/// The items of a list such as "a, b,,c": trimmed, the empty ones left out.
std::vector<std::string> list_items(std::string_view text, std::string_view separator = ",");
/// The lines of a text, ended by CR LF, CR or LF. A line end at the very end starts no further line.
std::vector<std::string> lines(std::string_view text);
std::string join(const std::vector<std::string>& pieces, std::string_view separator);

/// Orders names without regard to the case of their ASCII letters.
struct NameLess {
    using is_transparent = void;
    bool operator()(std::string_view first, std::string_view second) const;
};

/// Things by the names that the suite gives them, in which case does not count.
template <typename T>
using NameMap = std::map<std::string, T, NameLess>;

}  // namespace virmo::inline base::text
