#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::suite {

/// The table-opening application: opens a system table under `alias`, by default its own name, and makes it
/// the current work area. A table of that name in the folder DBVMTABINI of the installation (`e_cesta`) wins,
/// and is opened shared; otherwise the alias is an in-memory cursor made from the built-in template. An alias
/// that is in use is taken as it is.
///
/// Null when there is no such table, and when the installation's own cannot be opened, which is reported.
db::Cursor* vmtabini(runtime::Runtime& runtime, std::string_view name, std::string_view alias = {});

/// Lets stored code run it by name, with the same one or two arguments; it gives whether the table is open.
void register_vmtabini(runtime::Runtime& runtime);

}  // namespace virmo::suite
