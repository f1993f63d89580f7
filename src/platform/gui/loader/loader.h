#pragma once

#include <memory>

#include "platform/host/dialogs.h"
#include "platform/host/files.h"

namespace virmo::gui {

/// The dialogs of a program that mostly runs without anybody watching, as `start` gives them. The toolkit is
/// loaded from the module beside the program only when `DISPLAY` names a display, so that a run without one
/// does not pay for it. Throws `Error` when a display is named and the module cannot be loaded.
std::unique_ptr<host::Dialogs> start_when_shown(const host::Files& files, const std::string& title);

}  // namespace virmo::gui
