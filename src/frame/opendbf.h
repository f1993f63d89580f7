#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::frame {

/// How a table is opened: `opendbf(runtime, "doklady", {.buffering = db::Buffering::none})`.
struct OpenOptions {
    // For a local table.

    db::Buffering buffering = db::Buffering::optimistic_row;
    bool exclusive = false;
    /// Whether the alias becomes the current work area.
    bool select = true;
    /// A private in-memory copy of the system table of that name in place of a file. It is never selected.
    bool from_template = false;
    /// A container to make current, and open if need be, before the table is opened.
    std::string database;

    // For a table on SQL Server.

    /// The statement that fills the cursor, with a "?" for each parameter; empty for the whole table.
    std::string query;
    std::vector<Value> parameters;
};

/// Opens a table under its name in the current data session, wherever the company's data live. An alias that
/// is open already is taken as it is and gets the buffering, unless its name begins with "_"; a table file is
/// opened anew when it is wanted exclusively or holds a table lock. Null when the alias is not open
/// afterwards.
db::Cursor* opendbf(runtime::Runtime& runtime, std::string_view calias, const OpenOptions& options = {});

/// `opendbf` for code that cannot go on without the table: throws the `Error` that says why it did not open.
db::Cursor& require_dbf(runtime::Runtime& runtime, std::string_view calias, const OpenOptions& options = {});

}  // namespace virmo::frame
