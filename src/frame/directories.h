#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::frame {

/// The path of a file or directory in the installation directory `e_cesta`.
std::string in_installation(const runtime::Runtime& runtime, std::string_view name);

/// The directory of a user under `PROFILY`, which need not exist. Nothing for a log-in name that is blank or
/// would lead anywhere else.
std::optional<std::string> profile_directory(const runtime::Runtime& runtime, std::string_view user_name);

}  // namespace virmo::frame
