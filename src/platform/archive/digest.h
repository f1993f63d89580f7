#pragma once

#include <string>
#include <string_view>

namespace virmo::archive {

/// The SHA-256 digest in 64 hexadecimal digits, in lower case.
std::string sha256(std::string_view bytes);

}  // namespace virmo::archive
