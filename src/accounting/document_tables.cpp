/*
 * Opens tables, finds a document's rows in them and prepares working cursors for the accounting
 * code. The ways to open differ in how they treat an alias that is already open: it is taken as it
 * is, fetched anew, or, for a document on the server, closed so that a new query brings that
 * document's rows. Unsaved changes take precedence: a cursor that has them is neither closed nor
 * requeried here. The remaining helpers build field layouts, give out cursor names and read the
 * current row.
 */
#include "accounting/document_tables.h"

#include <algorithm>

#include "frame/opendbf.h"
#include "frame/startapp.h"
#include "platform/host/unique_name.h"
#include "platform/odbc/quoting.h"
#include "suite/definition.h"
#include "suite/server_origin.h"

namespace virmo::accounting {

db::Where of_document(const std::string& key) {
    return db::where("pdoklad", key) && db::whole_table() && db::without_deleted();
}

bool go_to_document(db::Cursor& table, const std::string& key) {
    // The end is tested first, as there is no row to read there. Trailing blanks do not count in
    // the comparison, and a deleted row is not accepted even when its key is right.
    const bool is_there = !table.at_end() && !table.deleted() &&
                          text::trim_right(table.text("pdoklad")) == text::trim_right(key);
    return is_there || table.find(of_document(key));
}

namespace {

/// How to open a table with the document's rows. A server cursor that stays open would not show what
/// colleagues have stored since it was fetched, so it is closed first.
frame::OpenOptions for_document(runtime::Runtime& runtime, const std::string& table, const std::string& key,
                                db::Buffering buffering) {
    const db::Cursor* open = runtime.session().find(table);
    // Closing a cursor with unsaved changes would lose them, so it stays open and may show older
    // rows.
    if (open != nullptr && open->kind() == db::CursorKind::server && !open->has_changes()) {
        runtime.session().close(table);
    }
    // The key travels as a parameter, so quotes in it cannot break the statement.
    return {.buffering = buffering,
            .query = fmt::format("SELECT * FROM {} WHERE [pdoklad] = ?", odbc::identifier(table)),
            .parameters = {text::trim_right(key)}};
}

}  // namespace

db::Cursor& open_for_document(runtime::Runtime& runtime, const std::string& table, const std::string& key,
                              db::Buffering buffering) {
    return frame::require_dbf(runtime, table, for_document(runtime, table, key, buffering));
}

db::Cursor* opendbf_for_document(runtime::Runtime& runtime, const std::string& table,
                                 const std::string& key) {
    return frame::opendbf(runtime, table, for_document(runtime, table, key, db::Buffering::optimistic_row));
}

db::Cursor& open_unless_open(runtime::Runtime& runtime, std::string_view name,
                             const frame::OpenOptions& options) {
    db::Cursor* open = runtime.session().find(name);
    // The options matter only when the table has to be opened. One that is already open keeps its
    // own buffering.
    return open != nullptr ? *open : frame::require_dbf(runtime, name, options);
}

db::Cursor& open_fresh(runtime::Runtime& runtime, std::string_view name, const std::string& database) {
    if (!database.empty()) runtime.session().open_container(database);
    db::Cursor* open = runtime.session().find(name);
    if (open == nullptr) return frame::require_dbf(runtime, name);

    // A cursor without an origin has nothing to be fetched from and is returned as it stands.
    if (open->origin() != nullptr && !open->has_changes()) {
        const db::PositionGuard position(*open);
        open->requery();
    }
    return *open;
}

std::unique_ptr<db::Cursor> query_server(runtime::Runtime& runtime, std::string select,
                                         std::vector<Value> parameters) {
    return suite::open_server_cursor(runtime, {.handle = frame::oapp(runtime).sqlhndl2,
                                               .select = std::move(select),
                                               .parameters = std::move(parameters)});
}

db::Fields fields_up_to(std::string_view table, std::string_view last) {
    db::Fields fields = suite::definition(table).fields;
    // Positions count from 0, hence the 1: if the last field is at position 4, five fields remain.
    fields.resize(db::Schema(fields).position(last) + 1);
    return fields;
}

void set_width(db::Fields& fields, std::string_view name, int width) {
    // The name must be one of the fields. After fields_up_to, that means one no later than the
    // last field kept.
    std::ranges::find(fields, name, &db::Field::name)->width = width;
}

const std::string& named(std::string& name) {
    // Changes the caller's string, so later calls with the same variable get the same name.
    if (text::is_blank(name)) name = host::unique_name();
    return name;
}

std::optional<db::Row> working_row(const db::Session& session, std::string_view alias) {
    const db::Cursor* cursor = session.find(alias);
    if (cursor == nullptr) return {};
    // The cursor itself does not move, even when it is at its end and the first row is handed out.
    return cursor->at_end() ? cursor->first() : cursor->row();
}

db::Cursor& selected(const db::Session& session) {
    if (session.current() == nullptr) fail(Errc::unknown_alias, "No table is selected");
    return *session.current();
}

}  // namespace virmo::accounting
