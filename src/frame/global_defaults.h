#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::frame {

/// Declares the suite's process-wide variables with their defaults. The installation directory and the
/// drives keep a value that the program gave them.
void declare_global_defaults(runtime::Runtime& runtime);

}  // namespace virmo::frame
