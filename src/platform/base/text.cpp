/*
 * Works on UTF-8 text so that lengths and positions count characters, not bytes. `take_character`
 * and `append_character` decode and encode; cutting, padding, case changes and pattern matching
 * build on them, with a bytewise shortcut for plain ASCII in several places. Case and accent rules
 * cover ASCII, Latin-1 and Latin Extended-A, and other characters pass unchanged. Malformed input
 * decodes to U+FFFD, and each decoding step consumes at least one byte, so the loops end.
 * Functions that return views refer to the caller's text, which must outlive them.
 */
#include "platform/base/text.h"

#include <algorithm>
#include <optional>

namespace virmo::inline base::text {
namespace {

constexpr char32_t replacement_character = 0xFFFD;

bool is_continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U;
}

// The unsigned result makes bytes from 0x80 up compare above ASCII instead of as negative numbers.
constexpr unsigned char ascii_lower(char c) {
    return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
}

/// The byte at which character number `position` starts; the size when the text is shorter.
std::size_t offset_of(std::string_view text, std::size_t position) {
    // A character takes at least one byte, so a position at or past the byte count lies beyond the
    // end. This spares decoding when a caller passes a huge count.
    if (position >= text.size()) return text.size();
    std::string_view rest = text;
    for (; position > 0 && !rest.empty(); --position) take_character(rest);
    return text.size() - rest.size();
}

/// Whether a letter of Latin Extended-A is a capital. There each capital is followed by its small letter.
bool is_extended_capital(char32_t c) {
    // Capitals are even in some ranges and odd in others: U+010C pairs with U+010D, but U+0139
    // with U+013A. The gaps leave out characters without such a neighbour, such as U+0130, U+0138,
    // U+0149 and U+0178.
    if ((c >= 0x100 && c <= 0x137 && c != 0x130) || (c >= 0x14A && c <= 0x177)) return c % 2 == 0;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 1;
    return false;
}

bool is_latin1_capital(char32_t c) {
    // U+00D7 is the multiplication sign, which sits among the capitals without being a letter.
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

constexpr char ascii_upper(char c) {
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
}

template <typename Change>
std::string each_character(std::string_view text, Change change) {
    std::string result;
    result.reserve(text.size());
    while (!text.empty()) append_character(result, change(take_character(text)));
    return result;
}

/// `ascii` is what `change` does to each character below 128, which a plain text takes without being decoded.
template <typename Change, typename Ascii>
std::string each_character(std::string_view text, Change change, Ascii ascii) {
    if (is_ascii(text)) {
        std::string result(text);
        for (char& c : result) c = static_cast<char>(ascii(c));
        return result;
    }
    return each_character(text, change);
}

}  // namespace

char32_t take_character(std::string_view& text) {
    // The text must not be empty.
    const auto lead = static_cast<unsigned char>(text.front());
    text.remove_prefix(1);
    if (lead < 0x80) return lead;
    // These bytes cannot start a character: continuation bytes, leads of overlong two-byte forms,
    // and leads of values beyond U+10FFFF.
    if (lead < 0xC2 || lead > 0xF4) return replacement_character;

    const std::size_t more = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    // Only the lead byte has been consumed at this point, so a broken sequence does not swallow
    // the character after it: 0xC4 followed by "A" gives U+FFFD and then "A".
    if (text.size() < more || !std::all_of(text.begin(), text.begin() + more, is_continuation)) {
        return replacement_character;
    }
    // The mask keeps the payload of the lead byte: five, four or three bits. For 0xC4 0x8D that is
    // 4, and 4 * 64 + 13 gives U+010D.
    char32_t character = lead & (0x3FU >> more);
    for (std::size_t i = 0; i < more; ++i) character = character << 6U | (text[i] & 0x3FU);
    text.remove_prefix(more);
    return character;
}

void append_character(std::string& text, char32_t character) {
    if (character < 0x80) {
        text += static_cast<char>(character);
        return;
    }
    const unsigned more = character < 0x800 ? 1 : character < 0x10000 ? 2 : 3;
    // The shifted constant leaves 0xC0, 0xE0 or 0xF0 in the low byte, the mark of a two-, three-
    // or four-byte character. The cast drops the bits above.
    text += static_cast<char>((0xFF80U >> more) | (character >> (6 * more)));
    for (unsigned i = more; i-- > 0;) text += static_cast<char>(0x80U | ((character >> (6 * i)) & 0x3FU));
}

bool is_ascii(std::string_view text) {
    // Collecting the bits of all bytes shows whether one of them has its top bit set. Empty text
    // counts as ASCII.
    unsigned char bits = 0;
    for (const char c : text) bits |= static_cast<unsigned char>(c);
    return bits < 0x80;
}

std::size_t length(std::string_view text) {
    if (is_ascii(text)) return text.size();
    std::size_t count = 0;
    for (; !text.empty(); ++count) take_character(text);
    return count;
}

bool is_blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

bool is_identifier(std::string_view text) {
    const auto allowed = [](char c) {
        return c == '_' || is_digit(c) || (ascii_lower(c) >= 'a' && ascii_lower(c) <= 'z');
    };
    return !text.empty() && !is_digit(text[0]) && std::all_of(text.begin(), text.end(), allowed);
}

std::string_view trim_right_view(std::string_view text) {
    while (text.ends_with(' ')) text.remove_suffix(1);
    return text;
}

std::string_view trim_view(std::string_view text) {
    while (text.starts_with(' ')) text.remove_prefix(1);
    return trim_right_view(text);
}

std::string trim(std::string_view text) {
    return std::string(trim_view(text));
}

std::string trim_left(std::string_view text) {
    // For text of nothing but blanks the search gives `npos`, which the minimum turns into the end
    // of the text.
    return std::string(text.substr(std::min(text.find_first_not_of(' '), text.size())));
}

std::string trim_right(std::string_view text) {
    return std::string(trim_right_view(text));
}

std::string left(std::string_view text, std::size_t count) {
    return std::string(text.substr(0, offset_of(text, count)));
}

std::string right(std::string_view text, std::size_t count) {
    const std::size_t all = length(text);
    // The limit keeps the subtraction from wrapping; a count beyond the length gives the whole
    // text.
    return mid(text, all - std::min(count, all));
}

std::string mid(std::string_view text, std::size_t from, std::size_t count) {
    return left(text.substr(offset_of(text, from)), count);
}

std::string pad_left(std::string_view text, std::size_t width, char fill) {
    const std::size_t count = length(text);
    // Text that is too wide is cut at its right end, even though the padding goes on the left.
    return count >= width ? left(text, width) : std::string(width - count, fill).append(text);
}

std::string pad_right(std::string_view text, std::size_t width, char fill) {
    const std::size_t count = length(text);
    return count >= width ? left(text, width) : std::string(text).append(width - count, fill);
}

char32_t upper(char32_t character) {
    // For control characters the subtraction wraps to a huge value that is in no range, so they
    // stay as they are.
    if (is_latin1_capital(character - 0x20)) return character - 0x20;
    return is_extended_capital(character - 1) ? character - 1 : character;
}

char32_t lower(char32_t character) {
    if (is_latin1_capital(character)) return character + 0x20;
    return is_extended_capital(character) ? character + 1 : character;
}

std::string upper(std::string_view text) {
    return each_character(
        text, [](char32_t c) { return upper(c); }, ascii_upper);
}

std::string lower(std::string_view text) {
    return each_character(
        text, [](char32_t c) { return lower(c); }, ascii_lower);
}

std::string proper(std::string_view text) {
    // The lambda remembers whether the previous character was a blank, so characters must reach it
    // in order. Only a blank starts a word: "jean-paul" becomes "Jean-paul".
    return each_character(text, [starts_word = true](char32_t c) mutable {
        const char32_t changed = starts_word ? upper(c) : lower(c);
        starts_word = c == ' ';
        return changed;
    });
}

char32_t unaccented(char32_t character) {
    // From U+00C0 on; a dot stands for a character that is not an accented letter.
    constexpr std::string_view plain =
        "AAAAAA.CEEEEIIIIDNOOOOO.OUUUUY..aaaaaa.ceeeeiiiidnooooo.ouuuuy.y"
        "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi..JjKk.LlLlLlLlLlNnNnNn..."
        "OoOoOo..RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZz";
    // Below U+00C0 the subtraction wraps to a huge index, which the size test turns away. U+010D
    // has index 77, where the table holds "c".
    const std::size_t index = character - 0xC0;
    return index < plain.size() && plain[index] != '.' ? static_cast<char32_t>(plain[index]) : character;
}

std::string unaccented(std::string_view text) {
    return each_character(text, [](char32_t c) { return unaccented(c); });
}

bool equal_ignoring_case(std::string_view first, std::string_view second) {
    // The case pairs that `lower` knows have equal byte lengths, so a difference in size settles
    // the answer without decoding.
    return first.size() == second.size() && starts_ignoring_case(first, second);
}

bool starts_ignoring_case(std::string_view text, std::string_view start) {
    while (!text.empty() && !start.empty()) {
        const auto one = static_cast<unsigned char>(text.front());
        const auto other = static_cast<unsigned char>(start.front());
        // Two ASCII bytes are compared directly; otherwise both sides are decoded, so that
        // accented letters match as well.
        if (one < 0x80 && other < 0x80) {
            if (ascii_lower(static_cast<char>(one)) != ascii_lower(static_cast<char>(other))) return false;
            text.remove_prefix(1);
            start.remove_prefix(1);
        } else if (lower(take_character(text)) != lower(take_character(start))) {
            return false;
        }
    }
    return start.empty();
}

bool contains_ignoring_case(std::string_view text, std::string_view part) {
    return contains(lower(text), lower(part));
}

bool fits_pattern(std::string_view text, std::string_view pattern, char any_run, char any_one) {
    // After a mismatch only the latest run grows: what an earlier one could take, this one can too.
    std::optional<std::string_view> after_run;
    std::string_view run_end;
    while (!text.empty()) {
        // A run first takes nothing, and the place to retry from is noted. With "a*bd" and
        // "abcbd", the "b" matches, "d" fails on "c", and the run grows until "bd" fits at the
        // end.
        if (pattern.starts_with(any_run)) {
            pattern.remove_prefix(1);
            after_run = pattern;
            run_end = text;
            continue;
        }
        if (!pattern.empty()) {
            const bool wild = pattern.starts_with(any_one);
            // Both characters must be taken before `wild` is looked at. Testing it first would
            // skip the calls and repeat the loop without progress.
            if (take_character(pattern) == take_character(text) || wild) continue;
        }
        if (!after_run) return false;
        take_character(run_end);
        text = run_end;
        pattern = *after_run;
    }
    // Once the text is used up, the remaining pattern may hold only runs, which can be empty.
    return pattern.find_first_not_of(any_run) == std::string_view::npos;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    // An empty search text would be found at the front forever.
    if (from.empty()) return std::string(text);
    std::string result;
    result.reserve(text.size());
    for (std::size_t found = text.find(from); found != std::string_view::npos; found = text.find(from)) {
        // Replacements go straight to the result and are not searched again, so `to` may contain
        // `from`.
        result.append(text.substr(0, found)).append(to);
        text.remove_prefix(found + from.size());
    }
    return result.append(text);
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    // Empty text has no pieces, but a separator at the end leaves an empty last one: "a," gives
    // "a" and "".
    if (text.empty()) return pieces;
    while (!separator.empty() && contains(text, separator)) {
        const std::size_t end = text.find(separator);
        pieces.emplace_back(text.substr(0, end));
        text.remove_prefix(end + separator.size());
    }
    pieces.emplace_back(text);
    return pieces;
}

std::vector<std::string> list_items(std::string_view text, std::string_view separator) {
    std::vector<std::string> items;
    for (const std::string& piece : split(text, separator)) {
        if (!is_blank(piece)) items.push_back(trim(piece));
    }
    return items;
}

std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> result;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        result.emplace_back(text.substr(0, end));
        text.remove_prefix(end);
        // A carriage return with its line feed counts as one break. A break at the very end adds
        // no empty line, and without one there is nothing to remove.
        text.remove_prefix(text.starts_with("\r\n") ? 2 : std::min<std::size_t>(text.size(), 1));
    }
    return result;
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string result;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) result += separator;
        result += pieces[i];
    }
    return result;
}

bool NameLess::operator()(std::string_view first, std::string_view second) const {
    // Only ASCII letters are folded, unlike in `equal_ignoring_case`: names that differ in the
    // case of an accented letter are different keys.
    return std::lexicographical_compare(first.begin(), first.end(), second.begin(), second.end(),
                                        [](char a, char b) { return ascii_lower(a) < ascii_lower(b); });
}

}  // namespace virmo::inline base::text
