#include "platform/base/collation.h"

#include "platform/base/bytes.h"
#include "platform/base/code_page.h"
#include "platform/base/text.h"

namespace virmo::inline base {
namespace {

// Signs sort before digits, digits before letters, and the rest of Unicode last. Letters stand two apart,
// which leaves room for the Slovak letter that follows each.
constexpr std::uint32_t digit_weights = 0x200;
constexpr std::uint32_t letter_weights = 0x300;
constexpr std::uint32_t other_weights = 0x400;

std::uint32_t weight(char32_t small, Collation collation) {
    const char32_t plain = text::unaccented(small);
    if (plain >= 'a' && plain <= 'z') {
        const bool own_letter = collation == Collation::slovak &&
                                std::u32string_view(U"äčôřšž").find(small) != std::u32string_view::npos;
        return letter_weights + (plain - 'a') * 2 + (own_letter ? 1 : 0);
    }
    if (plain >= '0' && plain <= '9') return digit_weights + plain;
    return plain < 0x100 ? plain + 1 : other_weights + plain;
}

std::string machine_key(std::string_view text) {
    if (text::is_ascii(text)) return std::string(text);
    const CodePage& page = CodePage::windows();
    std::string key;
    while (!text.empty()) {
        const char32_t character = text::take_character(text);
        const std::optional<char> byte = page.byte(character);
        key += byte.value_or('\xFF');
        // Characters outside the code page follow its last one, in Unicode order.
        if (key.back() == '\xFF') append_be<std::uint32_t>(key, byte ? 0 : character);
    }
    return key;
}

}  // namespace

std::string sort_key(std::string_view text, Collation collation) {
    text = text::trim_right_view(text);
    if (collation == Collation::machine) return machine_key(text);

    // Weights are written as UTF-8, whose bytes keep the order of the numbers.
    std::string letters;
    std::string accents;
    std::string cases;
    char32_t previous = 0;
    while (!text.empty()) {
        const char32_t character = text::take_character(text);
        const char32_t small = text::lower(character);
        if (collation == Collation::slovak && previous == 'c' && small == 'h') {
            letters.resize(letters.size() - 2);
            text::append_character(letters, weight('h', collation) + 1);
        } else {
            text::append_character(letters, weight(small, collation));
        }
        text::append_character(accents, small + 1);
        cases += small == character ? 'a' : 'b';
        previous = small;
    }
    return letters + '\0' + accents + '\0' + cases;
}

std::weak_ordering collate(std::string_view first, std::string_view second, Collation collation) {
    if (matches(first, second, Match::exact)) return std::weak_ordering::equivalent;
    return sort_key(first, collation) <=> sort_key(second, collation);
}

bool matches(std::string_view stored, std::string_view sought, Match match) {
    if (match == Match::prefix && stored.size() >= sought.size()) return stored.starts_with(sought);
    return text::trim_right_view(stored) == text::trim_right_view(sought);
}

}  // namespace virmo::inline base
