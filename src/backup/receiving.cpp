/*
 * Prepares both sides of a transfer from a backup copy into a live table. `find_copy` gives the
 * path of the copy, and `LiveTable` opens the table that takes the rows, using the copy as a
 * pattern if that table is missing. The remaining functions fit the key fields of the incoming
 * rows to those of the live table. Changes to a server table last only if `LiveTable::close` is
 * called before the scope ends.
 */
#include "backup/receiving.h"

#include "backup/dos_terminal.h"
#include "backup/list_row.h"
#include "frame/server_road.h"
#include "suite/definition.h"

namespace virmo::backup {
namespace {

// A name that carries a directory is refused, so the path stays within `cadrzaloha`.
std::string stem_of_copy(const zalohy& engine, std::string_view name) {
    if (!host::path::is_bare_name(name)) fail(Errc::invalid_path, "\"{}\" nie je názov tabuľky", name);
    return host::path::join(text::trim(engine.cadrzaloha), name);
}

void make_table_like(db::Session& session, const std::string& alias, const std::string& copy) {
    const auto table =
        session.create_table(text::lower(alias), session.open_private(copy)->schema().fields());
    const std::optional<suite::Definition> definition = suite::find_definition(alias);
    // Without a definition the table stays as created, with the copy's fields and no tags.
    if (!definition) return;
    // An older copy may lack the field of a tag.
    for (const db::Tag& tag : definition->tags) attempt([&] { table->add_tag(tag); });
}

db::Cursor& open_or_make(runtime::Runtime& runtime, const std::string& alias, const std::string& copy,
                         const frame::OpenOptions& options) {
    try {
        return frame::require_dbf(runtime, alias, options);
    } catch (const Error& error) {
        // Only a table that is really absent may be made. If the alias can still be found, the
        // missing file is something else, and the error goes on to the caller.
        if (error.code() != Errc::file_not_found || runtime.session().can_find(alias)) throw;
    }
    make_table_like(runtime.session(), alias, copy);
    return frame::require_dbf(runtime, alias, options);
}

}  // namespace

std::optional<std::string> find_copy(const zalohy& engine, std::string_view name) {
    const host::Files& files = engine.runtime().files;
    const std::string path = files.full(stem_of_copy(engine, name) + ".DBF");
    if (files.is_file(path)) return path;

    const std::string at_terminal = engine.ldos ? terminal_file_name(name) : std::string(name);
    // The name as given comes first. With `ldos` the terminal's name is tried next, and the search
    // ends once the translation changes nothing.
    return at_terminal == name ? std::nullopt : find_copy(engine, at_terminal);
}

void announce_copy(zalohy& engine, std::string_view name) {
    if (!engine.copies_announced()) engine.table_append_before(stem_of_copy(engine, name));
}

LiveTable::LiveTable(runtime::Runtime& runtime, const std::string& alias, const std::string& copy,
                     db::Sharing sharing)
    : session_(runtime.session()), area_(session_), alias_(alias) {
    const bool exclusive = sharing == db::Sharing::exclusive;
    // A table that a restore holds already must not be let go in between.
    cursor_ = session_.find(alias);
    if (exclusive && cursor_ != nullptr && cursor_->kind() == db::CursorKind::table &&
        cursor_->is_exclusive())
        return;
    session_.close(alias);

    // The server is asked first; null means that the table is opened locally.
    cursor_ = frame::fetch_from_server(runtime, alias);
    if (cursor_ != nullptr) {
        cursor_->set_buffering(db::Buffering::optimistic_table);
        session_.select(alias);
    } else {
        cursor_ = &open_or_make(runtime, alias, copy, {.exclusive = exclusive});
    }
}

// Looks the alias up again because `close` may have closed the cursor already. Server changes
// still in the buffer are dropped, and `attempt` keeps errors from leaving the destructor.
LiveTable::~LiveTable() {
    attempt([this] {
        db::Cursor* open = session_.find(alias_);
        if (open != nullptr && open->kind() == db::CursorKind::server) open->revert();
        session_.close(alias_);
    });
}

void LiveTable::close() {
    // If the commit throws, the table is still open and the destructor reverts it.
    cursor_->commit();
    session_.close(alias_);
}

std::unique_ptr<db::Cursor> with_tree_key_of(const db::Cursor& live, const db::Cursor& copy) {
    for (const auto& [ours, theirs] : {std::pair("key", "key_"), std::pair("key_", "key")}) {
        // A rename is due only when each side has just the one name that the other lacks. It is
        // done on a new copy, so the cursor passed in keeps its fields.
        if (!live.has(ours) || live.has(theirs) || copy.has(ours) || !copy.has(theirs)) continue;
        std::unique_ptr<db::Cursor> renamed = copy.session().make_copy(copy);
        renamed->rename_field(theirs, ours);
        return renamed;
    }
    return nullptr;
}

bool wants_row_keys(const db::Session& session) {
    const db::Cursor* list = session.find("datalist");
    return list != nullptr && text::equal_ignoring_case(listed_text(*list, "primkey"), "primkey");
}

void give_row_keys(db::Cursor& incoming, const db::Cursor& live) {
    if (!live.has("primkey", Type::number)) return;
    if (!incoming.has("primkey", Type::number)) {
        // A `primkey` of another type cannot take the numbers, so it gives way to an integer
        // field.
        if (incoming.has("primkey")) incoming.drop_field("primkey");
        incoming.add_field({.name = "primkey", .type = db::FieldType::integer});
    }

    // A deleted row still holds its place in a primary key.
    const db::Where all = db::whole_table() && db::with_deleted();
    const Value highest = live.maximum("primkey", db::with_deleted());
    // With a highest key of 120, records 1 to 3 get 121 to 123; an empty live table starts them at
    // 1. Record numbers do not repeat, so neither do the keys.
    const std::int64_t base = highest.is_null() ? 0 : highest.integer();
    incoming.update_all(all, [&](db::Cursor& row) { row.set("primkey", base + row.record()); });
}

}  // namespace virmo::backup
