#pragma once

#include "platform/host/files.h"

namespace virmo::host {

enum class DriveKind { removable, fixed, remote, optical };

struct Drive {
    char letter;
    DriveKind kind;

    friend bool operator==(const Drive&, const Drive&) = default;
};

/// The drives in letter order. `A:` and `B:` are removable; the others are told by their file system.
std::vector<Drive> drives_with_kinds(const Files& files);

}  // namespace virmo::host
