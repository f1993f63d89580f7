/*
 * Copies live tables into the pack directory, as DBF files or in the form for the DOS terminal.
 * For each table the current row of `datalist` says how its copy is called and which rows belong
 * in it; the table is opened, its rows are chosen, and the copy is written and, if asked for,
 * cleaned. In an export a child table is filtered by the copy of its parent, so parents must be
 * exported first. Marks on exported rows are collected in ExportMarks and applied by the caller at
 * the end.
 */
#include <unordered_set>

#include "backup/dos_terminal.h"
#include "backup/export_marks.h"
#include "backup/list_row.h"
#include "backup/zalohy.h"
#include "frame/server_road.h"
#include "frame/sql_helpers.h"
#include "frame/startapp.h"
#include "platform/db/row_expression.h"
#include "platform/db/table_paths.h"

namespace virmo::backup {
namespace {

/// What the table list says of one table.
struct Listed {
    Listed(const db::Row& row, const std::string& alias)
        : copy_name(listed_text(row, "calias")),
          parent(listed_text(row, "nadralias")),
          parent_key(listed_text(row, "nkluc")),
          own_condition(listed_text(row, "podmienka")),
          is_code_list(listed_flag(row, "ciselnik")) {
        if (copy_name.empty()) copy_name = alias;
    }

    std::string copy_name;
    std::string parent;
    std::string parent_key;
    std::string own_condition;
    bool is_code_list;
};

std::string path_of_copy(const zalohy& engine, const std::string& name) {
    // The name comes from the table list, and a directory in it would take the copy out of the
    // pack directory.
    if (!host::path::is_bare_name(name)) fail(Errc::invalid_path, "\"{}\" nie je názov tabuľky", name);
    return host::path::join(text::trim(engine.cadrzapak),
                            (engine.ldos ? terminal_file_name(name) : name) + ".DBF");
}

/// Null when the company has no such table. A small table that it opens is read on in `look`.
db::Cursor* open_live_table(runtime::Runtime& runtime, const std::string& alias, db::LastingReading& look) {
    db::Session& session = runtime.session();
    // A server cursor that is open may hold old rows, or only some.
    db::Cursor* open = session.find(alias);
    // The sources are tried in order: a local cursor that is already open, the server, then the
    // table's file. Only the last is opened under `look`.
    if (open != nullptr && open->kind() != db::CursorKind::server) return open;
    if (db::Cursor* fetched = frame::fetch_from_server(runtime, alias)) return fetched;

    const std::optional<host::Place> table = runtime.files.find_place(text::lower(alias) + ".dbf");
    return table ? &session.open(*table, db::Sharing::shared, alias, look) : nullptr;
}

/// Empty when every row is copied.
std::string row_condition(const zalohy& engine, const Listed& listed) {
    // A table's own condition goes first, in a plain backup as well. The export condition applies
    // only to tables that are neither children nor code lists: a child follows its parent, and a
    // code list goes whole.
    if (!listed.own_condition.empty()) return listed.own_condition;
    const bool is_filtered = engine.lexport && listed.parent_key.empty() && !listed.is_code_list;
    return is_filtered ? text::trim(engine.exportpodmienka) : "";
}

/// The rows of a child table whose parent is in the export. The list has parents before their children.
db::Where with_exported_parent(const zalohy& engine, const Listed& child, const std::string& alias) {
    db::Session& session = engine.runtime().session();
    std::unordered_set<std::string> keys;
    const db::RowExpression parent_key(session, child.parent_key, child.parent);
    // The keys are read from the parent's copy and not from its live table, so the parent's own
    // filter passes down. If orders 1 and 2 of five were exported, only items whose key gives 1 or
    // 2 are taken, and a grandchild follows those items in turn.
    session.open_private(path_of_copy(engine, child.parent))->scan({}, [&](const db::Row& row) {
        keys.insert(identity_key(parent_key.value(row)));
        return true;
    });

    // Shared, because the condition that is returned goes on using the expression after this
    // function has ended.
    const auto key = std::make_shared<db::RowExpression>(session, child.parent_key, alias);
    return db::where([keys = std::move(keys), key](const db::Row& row) {
        return keys.contains(identity_key(key->value(row)));
    });
}

db::Where rows_to_copy(const zalohy& engine, const Listed& listed, db::Cursor& live, ExportMarks& marks) {
    const db::Where all = db::whole_table() && db::without_deleted();
    const std::string condition = row_condition(engine, listed);
    const bool is_child = !listed.parent_key.empty();

    // A child without any rows skips the reading of its parent's copy and falls through to the
    // plain condition at the end.
    if (engine.lexport && is_child && live.first(all))
        return all && db::where_holds(condition) && with_exported_parent(engine, listed, live.alias());

    if (engine.lexport && !is_child && text::contains(engine.exportpodmienka, "EXPORT") &&
        ExportMarks::can_mark(live)) {
        if (live.has_changes()) live.commit();
        // An empty condition means every row, but the expression needs some text to evaluate,
        // hence the constant true.
        const auto test = std::make_shared<db::RowExpression>(
            live.session(), condition.empty() ? ".T." : condition, live.alias());
        return all && marks.noting(live, [test](const db::Row& row) { return test->holds(row); });
    }
    return all && db::where_holds(condition);
}

void clean_copy(db::Session& session, const std::string& path) {
    db::Cursor& copy = session.open(path, db::Sharing::exclusive, "expsub");
    const Finally close_after_failure([&] { session.close("expsub"); });
    frame::util_zrusnull(copy);
    session.close("expsub");
}

}  // namespace

void zalohy::table_export(const std::string& alias) {
    db::Copies copies;
    ExportMarks marks;
    export_table(alias, copies, nullptr, marks);
    // The copies have to be on the disk before any row is marked as exported. If the sync fails,
    // no mark is applied.
    copies.sync();
    marks.apply(runtime_.session());
}

void zalohy::dos_copy(const std::string& cexpsub, const std::string& cpodm) {
    const db::Session& session = runtime_.session();
    write_for_terminal(session[session.current_alias()],
                       db::whole_table() && db::without_deleted() && db::where_holds(cpodm),
                       path_of_copy(*this, terminal_file_name(cexpsub)));
}

bool zalohy::cleans_copies() const {
    return lzrusnull && frame::oapp_or_defaults(runtime_).lsql;
}

// True when nothing changes or reads a copy once it has been written: neither the cleaning of
// nulls nor the host's hook after each table.
bool zalohy::copies_stay_as_made() const {
    return !cleans_copies() && !host.after_table_export;
}

// An export is excluded because with_exported_parent opens the parent's copy while later tables
// are still being exported.
bool zalohy::copies_written_behind() const {
    return !lexport && copies_stay_as_made();
}

void zalohy::export_table(const std::string& alias, db::Copies& copies, db::CopyObserver* observer,
                          ExportMarks& marks) {
    db::Session& session = runtime_.session();
    const db::AreaGuard area(session);
    // Takes the row on which the list stands, so the caller must have moved it to this table.
    const Listed listed(session["datalist"], alias);

    // A small table's rows are read under the look that opened it and read it whole, which costs less than a
    // look of the copy's own. An export marks the rows that it takes, and looks afresh.
    db::LastingReading look;
    db::Cursor* live = open_live_table(runtime_, alias, look);
    if (lexport) look.end();
    if (live == nullptr) return;
    // A server cursor stays open for whoever uses it next; a local table is closed even if it was
    // open before the call.
    const auto close = [&] {
        look.end();
        if (live->kind() != db::CursorKind::server) session.close(alias);
    };
    Finally close_after_failure(close);

    const std::string copy = path_of_copy(*this, ldos ? alias : listed.copy_name);
    const db::Where rows = rows_to_copy(*this, listed, *live, marks);
    if (ldos) {
        write_for_terminal(*live, rows, copy);
        // The terminal copy does not pass through `copies`, so the observer has to be told here
        // that it is complete.
        if (observer != nullptr) {
            db::tell_of_complete_copy(*observer, files_, db::TablePaths(files_, files_.full(copy)),
                                      live->schema().has_memos());
        }
    } else {
        copies.add(*live, copy, rows, &look);
    }
    if (cleans_copies()) clean_copy(session, copy);

    // Dismissed first, so that the closing runs once and not again on leaving the scope.
    close_after_failure.dismiss();
    close();
}

}  // namespace virmo::backup
