#pragma once

#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace virmo::inline base {

/// Bytes that are no text: no code page ever touches them.
struct Bytes {
    std::string data;

    friend auto operator<=>(const Bytes&, const Bytes&) = default;
};

static_assert(std::endian::native == std::endian::little);

template <typename Integer>
Integer reverse_bytes(Integer value) {
    return static_cast<Integer>(__builtin_bswap64(static_cast<std::uint64_t>(value)) >>
                                (64 - 8 * sizeof(Integer)));
}

/// The little-endian integer at `from`.
template <typename Integer>
Integer load_le(const char* from) {
    Integer value;
    std::memcpy(&value, from, sizeof value);
    return value;
}

/// The big-endian integer at `from`.
template <typename Integer>
Integer load_be(const char* from) {
    return reverse_bytes(load_le<Integer>(from));
}

template <typename Integer>
void store_le(char* to, std::type_identity_t<Integer> value) {
    std::memcpy(to, &value, sizeof value);
}

template <typename Integer>
void store_be(char* to, std::type_identity_t<Integer> value) {
    store_le<Integer>(to, reverse_bytes(value));
}

template <typename Integer>
void append_le(std::string& out, std::type_identity_t<Integer> value) {
    out.resize(out.size() + sizeof(Integer));
    store_le<Integer>(out.data() + out.size() - sizeof(Integer), value);
}

template <typename Integer>
void append_be(std::string& out, std::type_identity_t<Integer> value) {
    out.resize(out.size() + sizeof(Integer));
    store_be<Integer>(out.data() + out.size() - sizeof(Integer), value);
}

/// The bytes before the first NUL; all of them when there is none.
inline std::string_view until_nul(std::string_view bytes) {
    return bytes.substr(0, bytes.find('\0'));
}

/// Takes pieces off the front of untrusted bytes. Running past their end is a `damaged_file` error.
class ByteReader {
public:
    /// `source` names the bytes in the error.
    ByteReader(std::string_view bytes, std::string source) : rest_(bytes), source_(std::move(source)) {}

    std::size_t remaining() const { return rest_.size(); }
    std::string_view take(std::size_t count);

    template <typename Integer>
    Integer take_le() {
        return load_le<Integer>(take(sizeof(Integer)).data());
    }

private:
    std::string_view rest_;
    std::string source_;
};

}  // namespace virmo::inline base
