/*
 * Finds or opens the table for an alias and gives its cursor. `require_dbf` asks first whether a
 * server holds the table and otherwise goes to `open_local`, which reuses an open alias, opens the
 * file or copies a system table into memory. `opendbf` is the same path with a thrown error turned
 * into null.
 */
#include "frame/opendbf.h"

#include "frame/server_road.h"
#include "suite/vmtabini.h"

namespace virmo::frame {

namespace {

// Only a cursor on a table file is ever reopened; an in-memory copy or a server cursor stays, even
// when exclusive use is wanted.
bool must_reopen(const db::Cursor& cursor, const OpenOptions& options) {
    return cursor.kind() == db::CursorKind::table && (options.exclusive || cursor.holds_table_lock());
}

db::Cursor& copy_template(runtime::Runtime& runtime, const std::string& alias) {
    db::Session& session = runtime.session();
    const db::AreaGuard area(session);
    const db::Cursor* source = suite::vmtabini(runtime, alias);
    if (source == nullptr) fail(Errc::file_not_found, "The system table {} cannot be opened", alias);
    // The copy takes the alias in the current session, so changes made through it do not touch the
    // system table.
    return session.adopt(alias, session.make_copy(*source));
}

db::Cursor& open_file(db::Session& session, const std::string& alias, const OpenOptions& options) {
    if (const std::string database = text::upper(text::trim(options.database)); !database.empty()) {
        // The container stays current after the call. A blank name leaves the current one as it
        // was.
        db::Container* container = session.find_container(database);
        session.set_current_container(container != nullptr ? container : &session.open_container(database));
    }
    return session.open(alias, options.exclusive ? db::Sharing::exclusive : db::Sharing::shared);
}

db::Cursor& open_local(runtime::Runtime& runtime, const std::string& alias, const OpenOptions& options) {
    db::Session& session = runtime.session();
    db::Cursor* cursor = session.find(alias);
    // Returned before the options are looked at: an open alias of this kind is not reopened,
    // rebuffered or selected. One that is not open yet goes through the normal steps.
    if (cursor != nullptr && alias.starts_with('_')) return *cursor;

    if (cursor == nullptr || must_reopen(*cursor, options)) {
        // The alias must be free before it is opened again. If the opening then throws, the alias
        // stays closed.
        session.close(alias);
        cursor = options.from_template ? &copy_template(runtime, alias) : &open_file(session, alias, options);
    }

    // Rows that wait in a table buffer are worth more than the mode: the alias then keeps the one it has.
    if (cursor->buffering() != options.buffering) attempt([&] { cursor->set_buffering(options.buffering); });
    if (options.select && !options.from_template) session.select(cursor->alias());
    return *cursor;
}

}  // namespace

db::Cursor& require_dbf(runtime::Runtime& runtime, std::string_view calias, const OpenOptions& options) {
    const std::string alias = text::trim(calias);
    if (alias.empty()) fail(Errc::invalid_argument, "A table to open has no name");
    // The server comes first, so a local file of the same name is not opened when the server holds
    // the table.
    if (const auto handle = server_holding(runtime, alias))
        return open_on_server(runtime, *handle, alias, options);
    return open_local(runtime, alias, options);
}

db::Cursor* opendbf(runtime::Runtime& runtime, std::string_view calias, const OpenOptions& options) {
    db::Cursor* cursor = nullptr;
    // The pointer is set only when `require_dbf` returns. A refused change of buffering was
    // already caught in `open_local` and does not lead to null.
    attempt([&] { cursor = &require_dbf(runtime, calias, options); });
    return cursor;
}

}  // namespace virmo::frame
