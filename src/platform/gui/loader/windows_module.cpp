// The entry of the module that `start_when_shown` loads.

#include "platform/gui/loader/entry.h"
#include "platform/gui/start.h"

extern "C" [[gnu::visibility("default")]] virmo::host::Dialogs* virmo_start_windows(
    const virmo::host::Files& files, const char* title) {
    return virmo::gui::start(files, title).release();
}

static_assert(std::is_same_v<decltype(virmo_start_windows), virmo::gui::WindowsEntry>);
