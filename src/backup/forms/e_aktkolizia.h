#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::backup {

/// Defines the form `e_aktkolizia`, the merge's question about a row that both sides have changed. It takes
/// the key expression, shows the current rows of `zdroj` and of the current work area side by side, and gives
/// 2 to take the incoming row or 1 to keep the live one.
void register_forms(runtime::Runtime& runtime);

}  // namespace virmo::backup
