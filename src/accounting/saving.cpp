// Saving and reverting a form's buffered rows.
//
// A set's transaction keeps every other workstation from writing its tables. So nothing inside it waits for a
// person, and what tells the world of the save (change stamps, final numbers) comes after its commit.

#include <algorithm>

#include "accounting/data.h"
#include "frame/helpers.h"
#include "frame/server_road.h"
#include "frame/startapp.h"
#include "platform/db/transaction.h"
#include "platform/odbc/connection.h"
#include "suite/sql_engine.h"

namespace virmo::accounting {
namespace {

constexpr char saving_notice[] = "Uloženie údajov...";

void stamp_row(db::Cursor& row, bool is_new, DateTime now, const std::string& user) {
    // A new row gets the creation stamps only if its table has `casvytvor`. Otherwise it is
    // stamped like a changed one, as far as those columns exist.
    const bool created = is_new && row.has("casvytvor", Type::date_time);
    const char* when = created ? "casvytvor" : "caszmeny";
    const char* who = created ? "vytvoril" : "uzivatel";

    db::Values stamps;
    if (row.has(when, Type::date_time)) stamps.set(when, now);
    if (row.has(who, Type::text)) stamps.set(who, user);
    if (!stamps.empty()) row.set(stamps);
}

/// What to tell the user about data that a table refuses; nothing for a failure of any other kind.
std::optional<std::string> refusal_text(const Error& error, const std::string& alias, bool in_english) {
    const std::string discarded = "\r\rÚpravy záznamu nebudú uplatnené...";
    switch (error.code()) {
        case Errc::not_unique:
        case Errc::connection:
            if (in_english) return "Problem with unique ID, record won't saved !";
            return "Zápisom údajov by sa narušila jedinečnosť údajov v tabuľke (" + alias + ") !" + discarded;
        case Errc::trigger_failed:
            return "Zápisom úprav by bola narušená referenčná integrita systému !" + discarded;
        default: return {};
    }
}

bool confirm_discarding(host::Dialogs& dialogs) {
    // The second button, No, is preselected, so a careless Enter keeps the edits.
    return dialogs.confirm("Skutočne chcete opustiť formulár bez uloženia zmien ?",
                           host::box::yes_no + host::box::question + host::box::second_default, "Pozor");
}

}  // namespace

// One alias.

bool data::uloz(std::string_view calias, bool, bool ltransact) {
    const std::string alias = alias_or_main(calias);
    session().select(alias);
    const host::Notice notice(runtime_.dialogs, saving_notice);
    try {
        store(alias);
    } catch (const Error& error) {
        report_refusal(alias, error);
        return false;
    }
    // A failed refresh of the views is kept apart from the save, which has already succeeded.
    if (!ltransact) runtime_.guarded([this] { ulozview(); });
    announce({alias});
    return true;
}

/// Commits the alias with its stamps and its history row. Throws when the commit fails.
void data::store(const std::string& alias) {
    // The history texts belong to this one save. They are cleared when it throws too, or they
    // would be attached to the next record.
    const Finally forget([this] {
        ctextzmeny.clear();
        cpopiszmeny.clear();
    });
    db::Cursor& cursor = session().select(alias);
    stamp_row(cursor, form.lcipridaj, runtime_.clock.now(), frame::oapp_or_defaults(runtime_).cusername);
    // Stamps and history are prepared while the edits are still buffered, ahead of the commit.
    prepare_history(alias);
    commit(cursor);

    if (text::is_blank(ctextzmeny) && text::is_blank(cpopiszmeny)) return;
    // During a set on the server the row is built now, because the texts are cleared on return,
    // but it is written by `announce` once the transaction is final.
    if (waiting_history_) {
        if (auto row = history_row()) waiting_history_->push_back(std::move(*row));
        return;
    }
    try {
        zapishistzmeny();
    } catch (const Error& error) {
        // The record itself is already committed, so this failure is kept for `announce` to report
        // instead of being thrown as if the save had been refused.
        history_failure_ = error;
    }
}

void data::commit(db::Cursor& cursor) {
    if (!on_server(cursor)) return cursor.commit(db::Conflicts::override);
    if (lzakulozview) return;

    // On the server, a journal (an alias containing "dennik" in any case) is committed with its
    // whole buffer, and a conflict with another user's change is an error. With `lulozlenjeden`
    // set, other tables override such conflicts: those from `add_to_set` with all their rows, the
    // rest with the current row alone.
    if (!lulozlenjeden || text::contains_ignoring_case(cursor.alias(), "dennik")) {
        cursor.commit(db::Conflicts::fail);
    } else if (posted_tables_.contains(cursor.alias())) {
        cursor.commit(db::Conflicts::override);
    } else {
        cursor.commit_row(db::Conflicts::override);
    }
}

/// What follows a save that is final. Nothing that fails here makes it less so.
void data::announce(const std::vector<std::string>& stored) {
    // The waiting rows are taken out before the test for an empty set, so none are left over for a
    // later save.
    const std::vector<HistoryRow> history =
        std::exchange(waiting_history_, {}).value_or(std::vector<HistoryRow>{});
    if (stored.empty()) return;
    for (const std::string& alias : stored) {
        if (!on_server(session()[alias])) {
            zapisid_update(alias);
        } else if (auto* source = suite::CursorHolder::of(runtime_).find(alias);
                   source != nullptr && !source->select_fetch) {
            runtime_.guarded([source] { source->recordrefresh(); });
        }
    }
    // The final number is recorded for an added record only, and after the commit, so a refused
    // save does not use it up.
    if (form.lcipridaj && form.zapiscislo) runtime_.guarded(form.zapiscislo);
    for (const HistoryRow& row : history) write_history(row);
    if (const auto failure = std::exchange(history_failure_, {})) runtime_.report(*failure);
    runtime_.dialogs.notice("Dáta boli uložené ");
}

// A refusal discards the buffered edits and returns to the record remembered in `form.nzaznam`.
// After any other error this method leaves the buffer alone.
void data::report_refusal(const std::string& alias, const Error& error) {
    const auto refusal = refusal_text(error, alias, runtime_.variables.text("e_jazyk").starts_with("EN"));
    if (!refusal) return runtime_.report(error);

    frame::vmmessagebox(runtime_, *refusal, host::box::error, "Chyba primárneho kľúča");
    db::Cursor& cursor = session()[alias];
    cursor.revert();
    cursor.go_or_top(form.nzaznam);
}

bool data::cijezmenene(std::string_view calias, bool lnezmencuprava) {
    const bool changed = session()[alias_or_main(calias)].row_changed();
    // With `lnezmencuprava` the flag can be raised but not lowered. When a set is checked alias by
    // alias, an unchanged table thus does not hide the change found in an earlier one.
    if (changed || !lnezmencuprava) form.cuprava = changed;
    return changed;
}

bool data::spat(std::string_view calias) {
    const std::string alias = alias_or_main(calias);
    std::optional<db::AreaGuard> area(std::in_place, session());
    db::Cursor& cursor = session().select(alias);
    // The position is noted before the revert, which may remove a newly added row; `go_or_top`
    // then falls back to the top.
    form.nzaznam = cursor.record();

    // Under optimistic table buffering rows other than the current one may hold edits, so an
    // unchanged current row is not enough to skip the question.
    if (cijezmenene(alias, true) || cursor.buffering() == db::Buffering::optimistic_table) {
        if (form.lneulozotazka && !confirm_discarding(runtime_.dialogs)) {
            // The guard has to give back the previous work area before the alias is selected. Left
            // to the end of the method, it would undo that selection.
            area.reset();
            if (form.cuprava) session().select(alias);
            return true;
        }
        cursor.revert();
    }
    cursor.go_or_top(form.nzaznam);
    form.cuprava = false;
    return true;
}

// The set.

bool data::ulozsada() {
    lvysltransaction = true;
    if (text::is_blank(czoznamdbf)) return true;

    const host::Notice notice(runtime_.dialogs, saving_notice);
    std::vector<std::string> stored;
    std::string in_hand;
    try {
        db::Transaction transaction(session());
        // On the server too a document is stored whole: a refused journal row takes its register row back.
        std::optional<odbc::Transaction> on_the_server;
        if (on_server()) {
            const std::optional<int> tables = frame::company_connection(runtime_);
            if (tables) on_the_server.emplace(suite::sql_connection(runtime_, *tables));
            waiting_history_.emplace();
        }
        for (const std::string& alias : open_aliases(czoznamdbf)) {
            if (!takes_part(alias)) continue;
            // `in_hand` is assigned before the store begins, so that the handler knows which alias
            // was refused; `stored` receives the alias only after success.
            store(in_hand = alias);
            stored.push_back(alias);
        }
        // The server commits first. If it refuses, the local transaction is still open and is
        // rolled back as well.
        if (on_the_server) on_the_server->commit();
        transaction.commit();
    } catch (const Error& error) {
        lvysltransaction = false;
        // Both transactions ended when the exception left the try block, so the message shown next
        // does not keep other workstations waiting.
        take_back_set(stored);
        report_refusal(in_hand, error);
        return false;
    }
    announce(stored);
    runtime_.guarded([this] { ulozview(); });
    return true;
}

/// After the rollback: discards what is still buffered, and fetches again what held rows that were taken
/// back.
void data::take_back_set(const std::vector<std::string>& stored) {
    history_failure_.reset();
    waiting_history_.reset();
    // Each revert is attempted separately, so that one failure does not leave the remaining tables
    // with their edits.
    for (const std::string& alias : open_aliases(czoznamdbf)) attempt([&] { session()[alias].revert(); });

    for (const std::string& alias : stored) {
        db::Cursor& cursor = session()[alias];
        // These cursors hold fetched copies. Their buffers were emptied by the commit, so a revert
        // cannot bring back the old values and only a new query shows what the rollback restored.
        if (cursor.kind() == db::CursorKind::view || on_server(cursor)) attempt([&] { cursor.requery(); });
    }
}

void data::spatsada() {
    std::vector<std::string> aliases = open_aliases(czoznamdbf);
    // The set is undone from its end: "a,b,c" is reverted as c, b, a. Unlike `spat`, this asks no
    // question.
    std::ranges::reverse(aliases);
    for (const std::string& alias : aliases) {
        if (takes_part(alias)) session().select(alias).revert();
    }
}

void data::ulozview() {
    if (text::is_blank(czoznamview) || on_server()) return;
    for (const std::string& alias : open_aliases(czoznamview)) {
        const host::Notice notice(runtime_.dialogs, "Aktualizácia súvisiacich záznamov - " + alias + "...");
        db::Cursor& view = session()[alias];
        // A new query moves the record pointer, so the position is restored by number, or set to
        // the top if that record is gone.
        const db::RecordNumber position = view.record();
        view.requery();
        view.go_or_top(position);
    }
}

std::vector<std::string> data::open_aliases(std::string_view list) const {
    std::vector<std::string> aliases = text::list_items(list);
    // Listed tables that are not open are passed over silently, so a list may name more than the
    // form currently uses.
    std::erase_if(aliases, [this](const std::string& alias) { return session().find(alias) == nullptr; });
    return aliases;
}

/// Whether the set saves or reverts this alias.
bool data::takes_part(const std::string& alias) {
    const db::Cursor& cursor = session()[alias];
    // Views take part whether changed or not. For posted tables the whole buffer counts, since
    // their edited rows need not include the current one. The check may also raise `form.cuprava`.
    return cursor.kind() == db::CursorKind::view || cijezmenene(alias, true) ||
           (posted_tables_.contains(alias) && cursor.has_changes());
}

void data::add_to_set(const std::string& alias) {
    posted_tables_.insert(alias);
    const auto is_it = [&](const std::string& item) { return text::equal_ignoring_case(item, alias); };
    // Case is ignored so that a table is not listed, and stored, twice. A new alias goes to the
    // end: "faktury" and "dennik" give "faktury,dennik", which saves the journal last and reverts
    // it first.
    if (std::ranges::none_of(text::list_items(czoznamdbf), is_it)) {
        czoznamdbf = text::is_blank(czoznamdbf) ? alias : czoznamdbf + "," + alias;
    }
}

}  // namespace virmo::accounting
