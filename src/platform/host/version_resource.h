#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/host/files.h"

namespace virmo::host {

/// What a Windows program file says about itself. An entry that it lacks is empty.
struct VersionResource {
    std::string file_version;
    std::string comments;

    friend bool operator==(const VersionResource&, const VersionResource&) = default;
};

/// Of a 32-bit or 64-bit program file, in the first language that it has. Nothing when the file is no
/// program, carries no version resource or is damaged.
std::optional<VersionResource> read_version_resource(File& program);
/// Also nothing when the file cannot be opened.
std::optional<VersionResource> read_version_resource(const Files& files, std::string_view path);

}  // namespace virmo::host
