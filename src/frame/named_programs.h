#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::frame {

/// Lets expressions and stored commands call the table opener and the helpers by name. A program that the
/// host has defined itself stays. The application object does this at its start.
void register_programs(runtime::Runtime& runtime);

}  // namespace virmo::frame
