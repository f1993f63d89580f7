#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::printing {

/// Gives the report service its print dialog, preview and designer, and defines the forms `e_reposa`,
/// `e_repoexpnew`, `e_dostlac`, `e_previw`, `e_prehlad` and `e_expexcel`.
void register_report_forms(runtime::Runtime& runtime);

}  // namespace virmo::printing
