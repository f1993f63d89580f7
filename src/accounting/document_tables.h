#pragma once

#include "frame/opendbf.h"
#include "platform/runtime/runtime.h"

/// What the engines of accounting share in their work with tables and forms.
namespace virmo::accounting {

/// The rows of one document that are not deleted, whatever the cursor's order and filter.
db::Where of_document(const std::string& key);

/// To the document's first row, unless the cursor is on one of them. False, at the end, when it has none.
bool go_to_document(db::Cursor& table, const std::string& key);

/// Opens a table that holds at least the document's rows: all of a local one, and of one on the server just
/// these, read afresh.
db::Cursor& open_for_document(runtime::Runtime& runtime, const std::string& table, const std::string& key,
                              db::Buffering buffering = db::Buffering::optimistic_row);
/// The same, with optimistic row buffering, for code that goes on without the table: null when it does not
/// open.
db::Cursor* opendbf_for_document(runtime::Runtime& runtime, const std::string& table, const std::string& key);

/// The alias as it is when it is open, or else the table opened under that name. Throws when it does not
/// open.
db::Cursor& open_unless_open(runtime::Runtime& runtime, std::string_view name,
                             const frame::OpenOptions& options = {});

/// Opens a table, a view or a server cursor to be read. One that is open already keeps its buffering and,
/// unless it has unsaved changes, is fetched anew. A `database` becomes the current one in a local company.
db::Cursor& open_fresh(runtime::Runtime& runtime, std::string_view name, const std::string& database = {});

/// The rows of a query on the application's second connection, as a private cursor.
std::unique_ptr<db::Cursor> query_server(runtime::Runtime& runtime, std::string select,
                                         std::vector<Value> parameters = {});

/// The fields of a table's definition up to and with `last`: the layout of a working cursor.
db::Fields fields_up_to(std::string_view table, std::string_view last);
void set_width(db::Fields& fields, std::string_view name, int width);

/// The name of a working cursor, which becomes a unique one when it is empty.
const std::string& named(std::string& name);

/// The row of a one-row working cursor; nothing when it is not open or has none.
std::optional<db::Row> working_row(const db::Session& session, std::string_view alias);

/// Throws `unknown_alias` when the current work area is empty.
db::Cursor& selected(const db::Session& session);

/// Takes a property of the active form, when there is such a form and its property has that type.
template <typename T>
void take_from_active_form(const runtime::Runtime& runtime, std::string_view name, T& target) {
    const runtime::Form* form = runtime.active_form();
    const std::optional<Value> value = form != nullptr ? form->property(name) : std::nullopt;
    if (value && value->type() == Value(target).type()) target = value_as<T>(*value);
}

}  // namespace virmo::accounting
