#pragma once

#include "platform/db/cursor.h"

/// The files that are exchanged with a warehouse terminal of the DOS version.
namespace virmo::backup {

/// What the terminal calls the file of a table, without extension.
std::string terminal_file_name(std::string_view alias);

/// Writes these rows under the terminal's field names, in its table format and its code page.
void write_for_terminal(const db::Cursor& table, const db::Where& where, const std::string& path);

}  // namespace virmo::backup
