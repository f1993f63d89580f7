#include "platform/gui/loader/loader.h"

#include <dlfcn.h>

#include <cstdlib>
#include <iostream>

#include "platform/gui/loader/entry.h"

namespace virmo::gui {

std::unique_ptr<host::Dialogs> start_when_shown(const host::Files& files, const std::string& title) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return std::make_unique<host::ConsoleDialogs>(std::cerr);

    // It stays loaded to the end, for the dialogs' code lives in it.
    void* module = ::dlopen(windows_module, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) fail(Errc::file_not_found, "The windows cannot be shown: {}", ::dlerror());
    auto* const start = reinterpret_cast<WindowsEntry*>(::dlsym(module, windows_entry));
    if (start == nullptr) fail(Errc::unknown_name, "The windows cannot be shown: {}", ::dlerror());
    return std::unique_ptr<host::Dialogs>(start(files, title.c_str()));
}

}  // namespace virmo::gui
