/*
 * Converts between UTF-8 and single-byte code pages by table. Each `CodePage` asks iconv once for
 * the characters of its 256 bytes, then builds `latin_bytes_`, the reverse table for characters
 * below U+0180. Decoding reads the first table; the encoding methods all go through `byte`, which
 * tries the reverse table and searches the first one for higher characters. The shared pages are
 * built on first use and never change afterwards.
 */
#include "platform/base/code_page.h"

#include <iconv.h>

#include <algorithm>

#include "platform/base/bytes.h"
#include "platform/base/error.h"
#include "platform/base/guards.h"
#include "platform/base/text.h"

namespace virmo::inline base {
namespace {

/// Bytes 0x80 to 0xAF of code page 895, which iconv lacks. From 0xB0 on it equals code page 437.
constexpr std::u32string_view kamenicky_letters = U"ČüéďäĎŤčěĚĹÍľĺÄÁÉžŽôöÓůÚýÖÜŠĽÝŘťáíóúňŇŮÔšřŕŔ¼§«»";

std::array<char32_t, 256> system_characters(int number) {
    // The byte order is named so that iconv writes no byte order mark, which would take up the
    // four bytes meant for the character.
    iconv_t converter = iconv_open("UTF-32LE", fmt::format("CP{}", number).c_str());
    if (reinterpret_cast<std::intptr_t>(converter) == -1) {
        fail(Errc::unsupported, "This system cannot convert code page {}", number);
    }
    const Finally close([&] { iconv_close(converter); });

    std::array<char32_t, 256> characters{};
    // Bytes go through one at a time, so one without a character cannot stop the rest. Success
    // shows in `out_left`: it falls from 4 to 0 when a character was written.
    for (std::size_t i = 0; i < characters.size(); ++i) {
        char byte = static_cast<char>(i);
        std::array<char, 4> wide{};
        char* in = &byte;
        char* out = wide.data();
        std::size_t in_left = 1;
        std::size_t out_left = wide.size();
        iconv(converter, &in, &in_left, &out, &out_left);
        // An unassigned byte stands for the control character of its own value.
        characters[i] = out_left == 0 ? load_le<std::uint32_t>(wide.data()) : static_cast<char32_t>(i);
    }
    return characters;
}

}  // namespace

CodePage::CodePage(int number)
    : number_(number), characters_(system_characters(number == 895 ? 437 : number)) {
    if (number == 895)
        std::copy(kamenicky_letters.begin(), kamenicky_letters.end(), characters_.begin() + 0x80);
    // Has to follow the copy above, or page 895 would encode by the letters of 437. In page 1250
    // byte 0xE8 is U+010D, so `latin_bytes_[0x10D]` becomes 0xE8; the euro sign, U+20AC, lies
    // beyond the table and is left to the search in `byte`.
    for (std::size_t i = 0; i < characters_.size(); ++i) {
        if (characters_[i] < latin_bytes_.size()) latin_bytes_[characters_[i]] = static_cast<std::uint8_t>(i);
    }
}

const CodePage& CodePage::numbered(int number) {
    if (number == 1250) return windows();
    static const std::array others{CodePage(1252), CodePage(852), CodePage(895), CodePage(437)};
    for (const CodePage& page : others) {
        if (page.number_ == number) return page;
    }
    fail(Errc::unsupported, "Code page {} is not supported", number);
}

const CodePage& CodePage::windows() {
    static const CodePage page(1250);
    return page;
}

std::optional<char> CodePage::byte(char32_t character) const {
    if (character < latin_bytes_.size()) {
        // 0 marks a character without a byte, but it is also the true byte of NUL, which is
        // therefore let through.
        if (character != 0 && latin_bytes_[character] == 0) return std::nullopt;
        return static_cast<char>(latin_bytes_[character]);
    }
    const auto* found = std::find(characters_.begin(), characters_.end(), character);
    if (found == characters_.end()) return std::nullopt;
    return static_cast<char>(found - characters_.begin());
}

std::string CodePage::decode(std::string_view bytes) const {
    // ASCII is the same in all the supported pages, so such text needs no table.
    if (text::is_ascii(bytes)) return std::string(bytes);
    std::string result;
    result.reserve(bytes.size() + bytes.size() / 4);
    for (const char each : bytes) text::append_character(result, character(each));
    return result;
}

std::optional<std::string> CodePage::try_encode(std::string_view text) const {
    if (text::is_ascii(text)) return std::string(text);
    std::string result;
    result.reserve(text.size());
    while (!text.empty()) {
        const std::optional<char> encoded = byte(text::take_character(text));
        if (!encoded) return std::nullopt;
        result += *encoded;
    }
    return result;
}

std::string CodePage::encode(std::string_view text) const {
    std::optional<std::string> encoded = try_encode(text);
    if (encoded) return std::move(*encoded);

    // `try_encode` worked on its own copy of the view, so `text` is still whole here. The loop
    // finds the first character without a byte; it needs no check for the end, since the failed
    // attempt proves that there is one.
    char32_t lacking = text::take_character(text);
    while (byte(lacking)) lacking = text::take_character(text);
    fail(Errc::text_does_not_fit, "Code page {} has no character U+{:04X}", number_, std::uint32_t{lacking});
}

std::string CodePage::encode_nearest(std::string_view text) const {
    std::string result;
    while (!text.empty()) {
        const char32_t each = text::take_character(text);
        const std::optional<char> exact = byte(each);
        // One byte per character, tried in order: the exact one, the one without its accent, then
        // "?". In page 1252, "č" becomes "c".
        result += exact ? *exact : byte(text::unaccented(each)).value_or('?');
    }
    return result;
}

}  // namespace virmo::inline base
