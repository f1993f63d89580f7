#pragma once

#include "platform/base/formats.h"
#include "platform/db/cursor.h"

/// The rows of a cursor as UTF-8 text.
namespace virmo::printing {

/// One line for each row, without headings and without a line end after the last.
std::string csv_of(const db::Cursor& rows, const Formats& formats);

/// One element for each row, named after the alias, behind a schema that the whole document satisfies.
/// Nulls and empty dates have no element.
std::string xml_of(const db::Cursor& rows);

}  // namespace virmo::printing
