#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace virmo::inline base {

/// A single-byte code page. Every byte has a character of its own, so decoding and encoding again is exact.
class CodePage {
public:
    /// 1250, 1252, 852, 895 or 437. Throws `unsupported` for any other.
    static const CodePage& numbered(int number);
    /// 1250: the code page of everything that names no other.
    static const CodePage& windows();

    int number() const { return number_; }

    std::string decode(std::string_view bytes) const;
    /// Throws `text_does_not_fit` for a character that the code page lacks.
    std::string encode(std::string_view text) const;
    /// Nothing when the code page lacks one of the characters.
    std::optional<std::string> try_encode(std::string_view text) const;
    /// A character that the code page lacks loses its accent or becomes "?". Not for stored books.
    std::string encode_nearest(std::string_view text) const;

    char32_t character(char byte) const { return characters_[static_cast<unsigned char>(byte)]; }
    std::optional<char> byte(char32_t character) const;

private:
    explicit CodePage(int number);

    int number_;
    std::array<char32_t, 256> characters_{};
    /// The bytes of the characters up to the end of Latin Extended-A; 0 for those that have none.
    std::array<std::uint8_t, 0x180> latin_bytes_{};
};

}  // namespace virmo::inline base
