#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::frame {

/// Installs what waits in the installation's directory "UPDATE": the main program, or else its archive. An
/// update is deleted only once it is in place, so one that throws is tried again at a later start.
void apply_pending_update(const runtime::Runtime& runtime);

}  // namespace virmo::frame
