#pragma once

#include "platform/runtime/runtime.h"

/// What the tables `podmienky` and `ecomitem` have in common.
namespace virmo::controls {

/// The open alias, or else the table of that name along the search path, or else what `vmtabini` serves. The
/// current work area stays. Throws `file_not_found`.
db::Cursor& system_table(runtime::Runtime& runtime, std::string_view name);

/// Whether the row's availability expression `podmienka`, if it has one, is true.
bool is_available(const runtime::Runtime& runtime, const db::Row& row);

bool speaks_slovak(const runtime::Runtime& runtime);
/// The text in the user's language, from the field whose name ends in "_" and the language's code. Empty in
/// Slovak, and when the row has none.
std::string foreign_text(const runtime::Runtime& runtime, const db::Row& row, std::string_view field);

}  // namespace virmo::controls
