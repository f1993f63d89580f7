#include "frame/directories.h"

namespace virmo::frame {

std::string in_installation(const runtime::Runtime& runtime, std::string_view name) {
    return host::path::join(text::trim(runtime.variables.text("e_cesta")), name);
}

std::optional<std::string> profile_directory(const runtime::Runtime& runtime, std::string_view user_name) {
    if (!host::path::is_bare_name(user_name)) return std::nullopt;
    return host::path::join(in_installation(runtime, "PROFILY"), text::trim(user_name));
}

}  // namespace virmo::frame
