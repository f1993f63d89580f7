#include "platform/gui/loader/loader.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "platform/gui/loader/entry.h"

namespace virmo::gui {

std::unique_ptr<host::Dialogs> start_when_shown(const host::Files& files, const std::string& title) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return std::make_unique<host::ConsoleDialogs>(std::cerr);

    // Named by the program's own directory: "$ORIGIN" would be the directory of whatever calls `dlopen`,
    // which is not always the program. It stays loaded to the end, for the dialogs' code lives in it.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) fail(Errc::file_not_found, "The windows cannot be shown: {}", error.message());
    const std::string path = program.parent_path() / windows_module;
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) fail(Errc::file_not_found, "The windows cannot be shown: {}", ::dlerror());
    auto* const start = reinterpret_cast<WindowsEntry*>(::dlsym(module, windows_entry));
    if (start == nullptr) fail(Errc::unknown_name, "The windows cannot be shown: {}", ::dlerror());
    return std::unique_ptr<host::Dialogs>(start(files, title.c_str()));
}

}  // namespace virmo::gui
