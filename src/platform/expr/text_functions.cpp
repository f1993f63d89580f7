/*
 * Supplies the text built-ins of the expression language as a table of names, argument limits and
 * routines. Each routine reads its arguments from the `Call` and returns a new `Value`. Positions
 * and lengths that an expression sees count characters from 1, while the searches inside work on
 * byte offsets, so results are converted on the way out. Texts that may grow by repetition,
 * replacement or insertion pass `checked_size`.
 */
#include <algorithm>

#include "platform/base/code_page.h"
#include "platform/expr/arithmetic.h"
#include "platform/expr/functions.h"
#include "platform/expr/picture.h"

namespace virmo::expr {
namespace {

constexpr std::size_t nowhere = std::string_view::npos;

std::size_t count(const Call& call, std::size_t index) {
    // A negative count becomes 0; converted as it is, it would turn into a huge unsigned number.
    return std::max(call.integer(index), 0);
}

std::string repeated(std::string_view piece, std::size_t times) {
    // Multiplied as decimals so that the product cannot wrap round before it is checked. An empty
    // piece gives the size 0, which keeps the loop below from running forever.
    const std::size_t size = checked_size(Decimal(piece.size()) * times);
    std::string result;
    result.reserve(size);
    while (result.size() < size) result += piece;
    return result;
}

char32_t first_character(std::string_view text) {
    return text.empty() ? 0 : text::take_character(text);
}

Value substring(const Call& call) {
    // Also keeps `count - 1` below from wrapping round at 0.
    if (call.integer(1) < 1) return "";
    return text::mid(call.text(0), count(call, 1) - 1, call.has(2) ? count(call, 2) : nowhere);
}

/// The position of an occurrence, counted from the left or from the right; 0 when there is none.
Value position(std::string_view part, std::string_view whole, int occurrence, bool from_right) {
    if (part.empty() || occurrence < 1) return 0;
    std::size_t found = from_right ? whole.rfind(part) : whole.find(part);
    for (; found != nowhere && occurrence > 1; --occurrence) {
        // Steps on by one byte, not by the length of the part, so occurrences may overlap: "aa" is
        // found in "aaaa" at 1, 2 and 3. From the right, a match at offset 0 is the last, as
        // `found - 1` would wrap round.
        found = !from_right ? whole.find(part, found + 1)
                : found > 0 ? whole.rfind(part, found - 1)
                            : nowhere;
    }
    // Measures the text before the match in characters, which turns the byte offset into a
    // position.
    return found == nowhere ? 0 : text::length(whole.substr(0, found)) + 1;
}

Value occurrences(const Call& call) {
    const std::string& part = call.text(0);
    const std::string& whole = call.text(1);
    int found = 0;
    // Overlaps count: "aa" occurs twice in "aaa". An empty part would match everywhere and is
    // taken as absent.
    for (std::size_t at = whole.find(part); at != nowhere && !part.empty(); at = whole.find(part, at + 1))
        ++found;
    return found;
}

/// `halves` of the filling go to the left: 0, 1 or 2.
template <std::size_t halves>
Value padded(const Call& call) {
    const std::size_t width = count(call, 1);
    // The empty picture lets numbers and dates be padded as well. The cut to `width` must come
    // first, or `missing` could wrap below 0.
    const std::string content = text::left(transform(call[0], "", call.formats()), width);
    // An empty filling becomes a blank.
    const std::string fill = call.has(2) ? text::pad_right(call.text(2), 1) : " ";
    const std::size_t missing = width - text::length(content);
    // The odd character goes to the right when centring: 3 missing give 1 before and 2 after.
    const std::size_t before = missing * halves / 2;
    return repeated(fill, before) + content + repeated(fill, missing - before);
}

/// Optionally from a later occurrence on, and only a number of them.
Value replaced(const Call& call) {
    std::string_view rest = call.text(0);
    const std::string& sought = call.text(1);
    const std::string replacement = call.has(2) ? call.text(2) : "";
    int to_skip = call.integer(3, 1) - 1;
    // Counting down from -1 never meets 0, so by default all occurrences are replaced.
    int to_replace = call.integer(4, -1);

    std::string result;
    // In "aaa", replacing "a" with "b" from the 2nd occurrence and once gives "aba": the first is
    // copied, the second replaced, and the rest is appended after the loop. The search goes on
    // behind each match, so a replacement is not searched again.
    for (std::size_t at = 0; !sought.empty() && to_replace != 0 && (at = rest.find(sought)) != nowhere;) {
        const bool skipped = to_skip-- > 0;
        if (!skipped) --to_replace;
        result.append(rest.substr(0, at)).append(skipped ? sought : replacement);
        // Checked in each round, so that a growing result is stopped on the way and not only at
        // the end.
        checked_size(result.size());
        rest.remove_prefix(at + sought.size());
    }
    return result.append(rest);
}

std::u32string characters(std::string_view text) {
    std::u32string all;
    while (!text.empty()) all += text::take_character(text);
    return all;
}

Value translated(const Call& call) {
    const std::u32string from = characters(call.text(1));
    const std::u32string to = characters(call.text(2));
    std::string result;
    for (const char32_t character : characters(call.text(0))) {
        // Characters without a counterpart in `to` are dropped: "abc" with "ab" to "x" gives "xc".
        // A repeated character in `from` follows its first place. `nowhere` is above any size, so
        // a character just copied is not added twice.
        const std::size_t index = from.find(character);
        if (index == nowhere) text::append_character(result, character);
        if (index < to.size()) text::append_character(result, to[index]);
    }
    return result;
}

Value stuffed(const Call& call) {
    // A start below 1 is taken as 1. For "abcdef", 2, 3 and "X", one character is kept, three are
    // skipped and the result is "aXef".
    const std::size_t start = std::max(call.integer(1), 1) - 1;
    checked_size(call.text(0).size() + call.text(3).size());
    return text::left(call.text(0), start) + call.text(3) + text::mid(call.text(0), start + count(call, 2));
}

Value character_of_code(const Call& call) {
    const int code = call.integer(0);
    if (code < 0 || code > 255) fail(Errc::invalid_argument, "No character has the code {}", code);
    // The code is one byte of the Windows code page, decoded into the text's own encoding.
    return CodePage::windows().decode(std::string(1, static_cast<char>(code)));
}

Value code_of_character(const Call& call) {
    // A character that the code page lacks counts as a question mark, 63.
    const char code = CodePage::windows().byte(first_character(call.text(0))).value_or('?');
    // Without the step through `unsigned char`, codes above 127 could come out negative.
    return static_cast<int>(static_cast<unsigned char>(code));
}

Value starts_with_letter(const Call& call) {
    const char32_t first = first_character(call.text(0));
    // A letter is told by its two cases being different, so digits, signs and an empty text are
    // none.
    return text::lower(first) != text::upper(first);
}

Value memo_line(const Call& call) {
    const std::vector<std::string> lines = text::lines(call.text(0));
    const std::size_t number = count(call, 1);
    // Lines count from 1; a number outside the text gives an empty line.
    return number >= 1 && number <= lines.size() ? lines[number - 1] : "";
}

Value length(const Call& call) {
    // Binary data is measured in bytes, everything else in characters.
    return call[0].type() == Type::bytes ? call[0].bytes().data.size() : text::length(call.text(0));
}

using C = const Call&;

// `at`, `atc`, `rat` and `occurs` take the sought part first, and `like` its pattern first, with
// `*` and `?` as wildcards. `isdigit` may read the first character of an empty text, since a
// `std::string` ends in a null character.
constexpr Function functions[] = {
    {"alltrim", 1, 1, [](C c) -> Value { return text::trim_view(c.text(0)); }},
    {"ltrim", 1, 1, [](C c) -> Value { return text::trim_left(c.text(0)); }},
    {"rtrim", 1, 1, [](C c) -> Value { return text::trim_right_view(c.text(0)); }},
    {"trim", 1, 1, [](C c) -> Value { return text::trim_right_view(c.text(0)); }},
    {"upper", 1, 1, [](C c) -> Value { return text::upper(c.text(0)); }},
    {"lower", 1, 1, [](C c) -> Value { return text::lower(c.text(0)); }},
    {"proper", 1, 1, [](C c) -> Value { return text::proper(c.text(0)); }},
    {"left", 2, 2, [](C c) -> Value { return text::left(c.text(0), count(c, 1)); }},
    {"right", 2, 2, [](C c) -> Value { return text::right(c.text(0), count(c, 1)); }},
    {"substr", 2, 3, substring},
    {"len", 1, 1, length},
    {"at", 2, 3, [](C c) { return position(c.text(0), c.text(1), c.integer(2, 1), false); }},
    {"atc", 2, 3,
     [](C c) { return position(text::lower(c.text(0)), text::lower(c.text(1)), c.integer(2, 1), false); }},
    {"rat", 2, 3, [](C c) { return position(c.text(0), c.text(1), c.integer(2, 1), true); }},
    {"occurs", 2, 2, occurrences},
    {"padr", 2, 3, padded<0>},
    {"padc", 2, 3, padded<1>},
    {"padl", 2, 3, padded<2>},
    {"space", 1, 1, [](C c) -> Value { return repeated(" ", count(c, 0)); }},
    {"replicate", 2, 2, [](C c) -> Value { return repeated(c.text(0), count(c, 1)); }},
    {"strtran", 2, 5, replaced},
    {"chrtran", 3, 3, translated},
    {"stuff", 4, 4, stuffed},
    {"chr", 1, 1, character_of_code},
    {"asc", 1, 1, code_of_character},
    {"utf8", 1, 1, [](C c) -> Value { return c[0].bytes().data; }},
    {"isdigit", 1, 1, [](C c) -> Value { return text::is_digit(c.text(0)[0]); }},
    {"isalpha", 1, 1, starts_with_letter},
    {"like", 2, 2, [](C c) -> Value { return text::fits_pattern(c.text(1), c.text(0), '*', '?'); }},
    {"memlines", 1, 1, [](C c) -> Value { return text::lines(c.text(0)).size(); }},
    {"mline", 2, 2, memo_line},
};

}  // namespace

std::span<const Function> text_functions() {
    return functions;
}

}  // namespace virmo::expr
