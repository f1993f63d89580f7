/*
 * Lays a value out as text. `transform` splits the picture into codes and a mask, `content_text`
 * picks the layout by the type of the value, and the codes that work on finished text follow:
 * blanking, capitals, alignment. A masked number is tried by `fitted` again and again, with the
 * point moved to the right each time, until its whole part has room or asterisks must do.
 */
#include "platform/expr/picture.h"

#include <algorithm>

#include "platform/base/text.h"

namespace virmo::expr {
namespace {

/// No amount, price or rate is kept with more decimals: they come from a division.
constexpr int most_meant_places = 9;

struct Picture {
    explicit Picture(std::string_view text) : mask(text) {
        if (!text.starts_with('@')) return;
        // "@L 999" gives the codes "@L" and the mask "999". Both limits keep `substr` within the
        // text: "@L" without a blank leaves an empty mask.
        const std::size_t blank = std::min(text.find(' '), text.size());
        codes = text::upper(text.substr(0, blank));
        mask = text.substr(std::min(blank + 1, text.size()));
    }

    bool has(char code) const { return codes.find(code) != std::string::npos; }

    std::string codes;
    // A view into the caller's picture, which must outlive this object.
    std::string_view mask;
};

bool is_digit_place(char c) {
    return c == '9' || c == '#' || c == '*';
}

int digit_places(std::string_view mask) {
    return static_cast<int>(std::ranges::count_if(mask, is_digit_place));
}

/// Fills the places before the point from the right. Nothing when they are too few.
std::optional<std::string> whole_part(std::string_view mask, std::string digits, bool negative, bool zeros,
                                      char separator) {
    // The minus needs a place too: "999" has room for -12 but not for -123.
    const int room = digit_places(mask) - (negative ? 1 : 0);
    // A mask such as ".99" has no whole places, so 0.5 shows as ".50" instead of being refused.
    if (room == 0 && digits == "0") digits.clear();
    if (std::ssize(digits) > room) return std::nullopt;
    // Zeros go in before the sign, so -5 in "999" becomes "-05".
    if (zeros) digits = text::pad_left(digits, room, '0');
    if (negative) digits.insert(0, 1, '-');

    std::string result(mask);
    // A separator is kept only while digits remain to its left. A lone minus takes the separator's
    // place to stand next to the number: -123 in "999,999" gives "   -123".
    for (auto place = result.rbegin(); place != result.rend(); ++place) {
        const bool separates = *place == ',' || *place == ' ';
        if (!separates && !is_digit_place(*place)) continue;
        if (digits.empty()) {
            if (*place != '*') *place = *place == ',' && mask.starts_with('*') ? '*' : ' ';
        } else if (!separates || digits == "-") {
            *place = digits.back();
            digits.pop_back();
        } else if (*place == ',') {
            *place = separator;
        }
    }
    return result;
}

std::optional<std::string> fitted(const Decimal& number, std::string_view mask, bool zeros,
                                  const Formats& formats) {
    const std::size_t point = std::min(mask.find('.'), mask.size());
    std::string fraction(mask.substr(point));
    const int places = digit_places(fraction);
    // Places beyond 18 are not rounded to but filled with zeros below.
    const Decimal shown = number.rounded(std::min(places, 18));
    // The added point makes sure there is a second part, even if an empty one, for a number
    // without decimals.
    const std::vector<std::string> parts = text::split(shown.abs().to_string() + ".", ".");

    const std::string decimals = text::pad_right(parts[1], places, '0');
    auto next = decimals.begin();
    for (char& place : fraction) {
        if (is_digit_place(place)) place = *next++;
    }
    // Done last, when the digits are in. With decimal places present, the first character of
    // `fraction` is the point.
    if (places > 0) fraction[0] = formats.point;

    // The sign is that of the rounded number, so -0.004 in "9.99" shows no minus.
    const auto whole =
        whole_part(mask.substr(0, point), parts[0], shown.sign() < 0, zeros, formats.thousands_separator);
    return whole ? *whole + fraction : whole;
}

std::string masked_number(const Decimal& number, const Picture& picture, const Formats& formats) {
    std::string mask(picture.mask);
    // 123.4 does not fit "99.99"; the mask becomes "999.9" and the number fits. Each round turns
    // one decimal place into a whole one, so the loop ends.
    while (true) {
        if (auto result = fitted(number, mask, picture.has('L'), formats)) return std::move(*result);
        // The point moves one place to the right, and past the last decimal it becomes a place itself.
        const std::size_t point = mask.find('.');
        // Reading just past the last character is allowed here: a `std::string` gives a null
        // character at its size, which is no digit place.
        if (point == std::string::npos || !is_digit_place(mask[point + 1])) break;
        mask[point] = '9';
        if (is_digit_place(mask[point + 2])) mask[point + 1] = '.';
    }
    return std::string(text::length(mask), '*');
}

std::string number_text(const Decimal& number, const Picture& picture, const Formats& formats) {
    const Decimal plain = number.places() > most_meant_places ? number.rounded(formats.decimals) : number;
    // A masked number is passed on unrounded, so that it is rounded only once, to the places of
    // the mask.
    std::string result =
        picture.mask.empty() ? formats.to_text(plain) : masked_number(number, picture, formats);
    // Asterisks, or a number rounded to zero, have no minus and get no parentheses. The closing
    // one is added, which makes the text one character longer.
    if (const std::size_t minus = result.find('-');
        picture.has('(') && number.sign() < 0 && minus != std::string::npos) {
        result[minus] = '(';
        result += ')';
    }
    return picture.has('$') ? result + formats.currency : result;
}

std::string masked_text(std::string_view content, const Picture& picture) {
    if (picture.mask.empty()) return std::string(content);
    std::string result;
    for (std::string_view mask = picture.mask; !mask.empty();) {
        const char32_t place = text::take_character(mask);
        const bool own = std::u32string_view(U"XxAaNn9#!").find(place) == std::u32string_view::npos;
        // A character of the mask's own normally uses up one of the content: "12x34" in "99-99"
        // gives "12-34". With `R` it does not, and "1234" gives the same. Content that runs out is
        // filled with blanks, and what exceeds the mask is dropped.
        const bool consumes = !content.empty() && !(own && picture.has('R'));
        const char32_t character = consumes ? text::take_character(content) : U' ';
        text::append_character(result, own ? place : place == '!' ? text::upper(character) : character);
    }
    return result;
}

std::string content_text(const Value& value, const Picture& picture, const Formats& formats) {
    if (value.is_number()) return number_text(value.number(), picture, formats);
    if (value.is_text()) return masked_text(value.text(), picture);
    if (value.is_logical() && picture.mask == "Y") return value.flag() ? "Y" : "N";
    if (value.is_logical() && picture.mask == "L") return value.flag() ? "T" : "F";
    return formats.to_text(value);
}

std::string aligned(std::string content, const Picture& picture) {
    // `T` overrules the other three; among those `B` goes before `I`, and `I` before `J`.
    if (picture.has('T')) return text::trim(content);
    if (!picture.has('B') && !picture.has('I') && !picture.has('J')) return content;

    const std::string trimmed = text::trim(content);
    const std::size_t blanks = content.size() - trimmed.size();
    // The blanks already present are only moved, so the width stays. When centring, an odd one
    // goes to the right: three blanks become one before and two after.
    const std::size_t before = picture.has('B') ? 0 : picture.has('I') ? blanks / 2 : blanks;
    return std::string(before, ' ') + trimmed + std::string(blanks - before, ' ');
}

}  // namespace

std::string transform(const Value& value, std::string_view picture, const Formats& formats) {
    const Picture parsed(picture);
    std::string result = content_text(value, parsed, formats);
    // Blanks replace the finished layout, so the field keeps its width.
    if (parsed.has('Z') && value.is_empty()) result.assign(text::length(result), ' ');
    if (parsed.has('!')) result = text::upper(result);
    return aligned(std::move(result), parsed);
}

}  // namespace virmo::expr
