#pragma once

#include <optional>

#include "platform/host/files.h"

namespace virmo::host {

/// The suite's file attributes. Read-only is the file's write permission; the others mean nothing to this
/// system and are kept in an extended attribute.
namespace attribute {
constexpr unsigned read_only = 1, hidden = 2, system = 4, archive = 32, normal = 128, temporary = 256;
}

/// A file that was never given any has `archive`; one without any has `normal`. Nothing for a missing file.
std::optional<unsigned> attributes_of(const Files& files, std::string_view path);
/// False when the file is missing or its medium cannot keep them.
bool set_attributes(const Files& files, std::string_view path, unsigned attributes);

}  // namespace virmo::host
