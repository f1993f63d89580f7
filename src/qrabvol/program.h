#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::qrabvol {

/// The program's exit status.
enum class Outcome { complete = 0, failed = 1, misconfigured = 2 };

/// The whole automatic-backup program, started with the installation directory as the current one.
Outcome run_program(runtime::Runtime& runtime);

}  // namespace virmo::qrabvol
