#pragma once

#include "platform/base/text.h"
#include "support/machine.h"
#include "support/process.h"

namespace virmo::test {

/// Replaces the installation's settings by these lines.
inline void write_settings(const Drives& drives, const std::vector<std::string>& lines) {
    write_file(drives / "c/VIRMO/VIRMOINI.INI", text::join(lines, "\r\n") + "\r\n");
}

/// The program as a scheduler starts it: in the installation directory, without a display.
inline Command unattended(const std::string& program, const Drives& drives) {
    return {.words = {program},
            .directory = drives / "c/VIRMO",
            .environment = {{"VIRMO_DRIVES", drives.directory()}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}};
}

}  // namespace virmo::test
