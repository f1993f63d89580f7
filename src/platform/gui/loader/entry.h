#pragma once

#include "platform/host/dialogs.h"
#include "platform/host/files.h"

namespace virmo::gui {

/// The module that holds the windows and their toolkit, and the function in it that starts them.
/// It lies beside the program.
constexpr const char* windows_module = "libvirmo_windows.so";
constexpr const char* windows_entry = "virmo_start_windows";

/// As `start`; the caller owns the result.
using WindowsEntry = host::Dialogs*(const host::Files& files, const char* title);

}  // namespace virmo::gui
