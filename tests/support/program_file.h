#pragma once

#include <string>

#include "platform/host/version_resource.h"

namespace virmo::test {

enum class ProgramBits { narrow = 32, wide = 64 };

/// The bytes of a small Windows program file that holds nothing but this version resource.
std::string program_file(const host::VersionResource& version, ProgramBits bits = ProgramBits::narrow);

}  // namespace virmo::test
