#pragma once

#include "platform/runtime/runtime.h"

/// Lists that the installation directory keeps as the one array `name` of the file `name.mem`.
namespace virmo::frame {

/// Appends the rows of the list to the cursor, each value to the field at its position. False when there is
/// no such file.
bool load_list(const runtime::Runtime& runtime, std::string_view name, db::Cursor& cursor);

/// The leading fields of the cursor's rows that are not deleted.
Array list_of(const db::Cursor& cursor, std::size_t columns);

/// Leaves the old file or the new one, whatever happens.
void save_list(const runtime::Runtime& runtime, std::string_view name, Array list);

}  // namespace virmo::frame
