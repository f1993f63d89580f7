#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::runtime {

/// Whether a stored command is `DO FORM ...`.
bool opens_form(std::string_view command);

/// Runs such a command and gives the form's result.
Value run_form_command(Runtime& runtime, std::string_view command);

}  // namespace virmo::runtime
