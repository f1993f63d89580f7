#pragma once

#include <memory>

#include "platform/host/dialogs.h"
#include "platform/host/files.h"

namespace virmo::gui {

/// The dialogs of a program's `main`. When a display answers, it starts the toolkit and gives windows, which
/// are `attended`; otherwise they write to standard error. `title` is that of a box without its own caption
/// while there is no main window. No window may outlive the result.
std::unique_ptr<host::Dialogs> start(const host::Files& files, const std::string& title);

}  // namespace virmo::gui
