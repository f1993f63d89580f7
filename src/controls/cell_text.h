#pragma once

#include "platform/base/formats.h"
#include "platform/db/row.h"

/// Values as lists, grids and their text boxes show them, and as a user types them.
namespace virmo::controls {

/// Trimmed. A number has `places` decimals, a date-time is its date, and a logical is "A" or "N".
std::string cell_text(const Formats& formats, const Value& value, int places);

/// The value that a typed text stands for; nothing when the field cannot take it.
std::optional<Value> typed_value(const Formats& formats, const db::Field& field, std::string_view typed);

/// Whether a marker field is set: true, or a text that begins with "A". False when there is no such field.
bool is_marked(const db::Row& row, std::string_view field);

}  // namespace virmo::controls
