#pragma once

#include <memory>
#include <string_view>

#include "platform/db/cursor.h"

namespace virmo::db {

// SELECT, for statements that arrive as text: stored queries and views. A source is an open alias, read whole
// whatever its filter and order and without being moved, or else a table or view that `Session::open` would
// find, opened for the statement only. Deleted rows count as the session says.

/// The result as a private in-memory cursor on its first row. An INTO clause is ignored.
std::unique_ptr<Cursor> query(Session& session, std::string_view statement);

/// Gives the result the alias that INTO CURSOR names, or "query" without one, and selects it.
Cursor& run_select(Session& session, std::string_view statement);

/// The cursor of a local view. Changes to a view of one table's rows are written back into the plain columns
/// of that table; those to any other view stay in the cursor.
std::unique_ptr<Cursor> open_view(Session& session, std::string_view statement);

/// Hands over these columns of every row of a source, in no certain order. A view that only joins and filters
/// is read straight from its tables, so its rows are never held and its other columns never computed.
void read_columns(Session& session, std::string_view source, const std::vector<std::string>& columns,
                  const Origin::Sink& sink);

}  // namespace virmo::db
