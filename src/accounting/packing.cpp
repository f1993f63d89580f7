// Removing rows for good: the deleted ones of local tables, and the orphaned ones on SQL Server.

#include "accounting/data.h"
#include "frame/opendbf.h"
#include "frame/startapp.h"
#include "suite/definition.h"
#include "suite/sql_engine.h"

namespace virmo::accounting {
namespace {

// Removes deleted rows from local tables and orphaned rows on the server. pakuj hands each name to
// paktable, which closes the table if it is open, packs it through an exclusive private cursor and
// opens it again as shared. A table that could not be had exclusively is due, and is kept in
// paktable.dbf until a later call succeeds. pakreltables is a separate path that works only on the
// server.
enum class Packing { done, due, not_a_table };

Packing pack_if_alone(runtime::Runtime& runtime, const std::string& name, bool with_notice) {
    std::unique_ptr<db::Cursor> table;
    // Packing needs the table exclusively. If the opening fails, for instance because someone else
    // uses the table, the work stays due and is not treated as an error.
    if (!attempt([&] { table = runtime.session().open_private(name, db::Sharing::exclusive); }))
        return Packing::due;
    if (table->kind() != db::CursorKind::table) return Packing::not_a_table;

    std::optional<host::Notice> notice;
    if (with_notice)
        notice.emplace(runtime.dialogs, "Prebieha odstraňovanie vymazaných záznamov. Čakajte...");
    table->pack();
    return Packing::done;
}

Packing pack(runtime::Runtime& runtime, const std::string& alias, bool with_notice) {
    db::Session& session = runtime.session();
    const db::Cursor* open = session.find(alias);
    if (open == nullptr) return pack_if_alone(runtime, alias, with_notice);
    if (open->kind() != db::CursorKind::table) return Packing::not_a_table;

    // The path is copied first, since closing the alias ends the cursor that open points to.
    const std::string path = open->path();
    // Unsaved changes keep it open.
    if (!attempt([&] { session.close(alias); })) return Packing::due;
    // Runs on leaving the function, even by an exception. By then pack_if_alone has released its
    // exclusive cursor, without which the shared opening could not succeed.
    const Finally reopen([&] { session.open(path, db::Sharing::shared, alias); });
    return pack_if_alone(runtime, path, with_notice);
}

void keep_list_of_due(runtime::Runtime& runtime, const std::string& alias, bool is_due) {
    runtime.session().ensure_table("paktable.dbf", suite::definition("paktable").fields);
    db::Cursor& list = frame::require_dbf(runtime, "paktable", {.buffering = db::Buffering::none});
    // The case of the alias does not matter, so a table is not entered twice under two spellings.
    const bool is_listed = list.find(db::without_deleted() && db::where([&](const db::Row& entry) {
                                         return text::equal_ignoring_case(entry.trimmed("daba"), alias);
                                     }));
    if (is_due && !is_listed) list.append({{"daba", alias}});
    if (!is_due && is_listed) list.erase();
}

/// The tables whose rows belong to the documents of a module's register.
std::vector<std::string_view> dependents_of(std::string_view documents, bool single_entry) {
    // The names must match exactly, in capitals; any other register gives an empty list, and
    // pakreltables then sends nothing.
    if (documents == "S_DOKLADY") return {single_entry ? "s_jdennik" : "s_dennik", "s_dph"};
    if (documents == "H_DOKLADY") return {single_entry ? "h_jdennik" : "h_dennik"};
    return {};
}

}  // namespace

void data::pakuj(const std::optional<std::string>& aliases) {
    // Without a list from the caller, the engine's own czoznampakdbf is used.
    const std::vector<std::string> tables = text::list_items(aliases.value_or(czoznampakdbf));
    if (form.progress != nullptr) form.progress->start(std::ssize(tables));
    for (const std::string& alias : tables) {
        if (form.progress != nullptr) form.progress->step(text::proper(alias));
        paktable(alias);
    }
}

void data::paktable(std::string_view calias) {
    const db::AreaGuard area(session());
    const std::string alias = text::trim(calias);
    // The notice is shown only when the form has no progress display.
    const Packing outcome = pack(runtime_, alias, form.progress == nullptr);
    if (outcome == Packing::not_a_table) return;

    const bool in_archive = frame::oapp_or_defaults(runtime_).larchiv;
    runtime_.variables.set("llarchiv", in_archive);
    // In an archive the list of due tables is neither read nor changed.
    if (!in_archive) keep_list_of_due(runtime_, alias, outcome == Packing::due);
}

void data::pakreltables(std::string_view documents) {
    if (!on_server()) return;
    const frame::startapp& oapp = frame::oapp(runtime_);

    std::vector<std::string> batch;
    for (const std::string_view table : dependents_of(documents, oapp.is_single_entry())) {
        // Deletes the rows whose document number is no longer in the register; the statements for
        // all dependent tables go out as one batch.
        batch.push_back(fmt::format("DELETE FROM {} WHERE pdoklad NOT IN (SELECT pdoklad FROM {})",
                                    odbc::identifier(table), odbc::identifier(text::lower(documents))));
    }
    if (batch.empty()) return;
    attempt([&] { suite::sql_connection(runtime_, oapp.sqlhndl2).execute(text::join(batch, "; ")); });
}

}  // namespace virmo::accounting
