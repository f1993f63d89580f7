#include "platform/archive/digest.h"

#include <openssl/evp.h>

#include <array>

#include "platform/base/error.h"

namespace virmo::archive {

std::string sha256(std::string_view bytes) {
    std::array<unsigned char, 32> digest{};
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), nullptr, EVP_sha256(), nullptr) != 1) {
        fail(Errc::unsupported, "SHA-256 is not available");
    }
    std::string digits;
    for (const unsigned char byte : digest) digits += fmt::format("{:02x}", byte);
    return digits;
}

}  // namespace virmo::archive
