/*
 * Records who works in the installation in a shared table, where a held row lock, and not a flag,
 * shows that a session is alive. Logging in takes or appends a row and keeps it locked; `own_row_`
 * remembers its number, and 0 means that none is held. Later changes go through `lock_own_row`
 * first, because searches move the table's current record. The `startapp` methods at the end wrap
 * the log so that its errors do not stop the program.
 */
#include "frame/session_log.h"

#include <algorithm>

#include "frame/directories.h"
#include "platform/host/machine_facts.h"
#include "platform/host/unique_name.h"

namespace virmo::frame {

namespace {

constexpr std::string_view alias = "userlog";

db::Fields log_fields() {
    return db::parse_fields(
        "username C(20), apl C(1), machine C(30), winver N(1), firma C(20), datcas T, dtlogout T, "
        "idlogin C(10), lockfa L, ltimeout L");
}

// Adds only those of the two fields that are missing. Packing drops deleted rows and so renumbers
// the rest, which is why nobody may hold a row number meanwhile.
void add_log_off_fields(db::Cursor& log) {
    db::Fields fields = log.schema().fields();
    for (const db::Field& field : db::parse_fields("dtlogout T, ltimeout L")) {
        if (!log.has(field.name)) fields.push_back(field);
    }
    log.pack();
    log.restructure(fields);
}

}  // namespace

SessionLog::SessionLog(const startapp& app)
    : app_(app), runtime_(app.runtime()), session_(runtime_.files, runtime_.environment(), 0) {
    session_.storage.patience = runtime_.session().storage.patience;
}

std::string SessionLog::path() const {
    return in_installation(runtime_, "USERLOG.DBF");
}

db::Cursor& SessionLog::table() {
    db::Cursor* log = session_.find(alias);
    return log != nullptr ? *log : session_.open(path());
}

void SessionLog::prepare() {
    session_.ensure_table(path(), log_fields());
    // No upgrade while this session holds a row: closing the table would give up its lock, and
    // packing could change its number.
    if (table().has("dtlogout", Type::date_time) || own_row_ != 0) return;

    session_.close(alias);
    // While others have the table open, the exclusive opening fails and is passed over. `table()`
    // then opens the old form again, and `write` leaves out what it lacks.
    attempt([&] { add_log_off_fields(*session_.open_private(path(), db::Sharing::exclusive)); });
}

db::Values SessionLog::identity() {
    db::Values values;
    const auto add = [&](std::string_view field, const std::string& value) {
        // Cut to the field's width, as the table stores it: with `username C(20)`, a name of 25
        // characters is kept as its first 20, and only the cut text can find that row again.
        values.set(field, text::left(text::trim(value), table().schema()[field].width));
    };
    add("username", app_.cuserloginname);
    add("apl", app_.ctypapl);
    add("machine", app_.cwinmachinename);
    add("firma", app_.caktfirma);
    return values;
}

db::Where SessionLog::same_identity() {
    return db::where([sought = identity()](const db::Row& row) {
        return std::ranges::all_of(
            sought, [&](const auto& entry) { return matches(row.trimmed(entry.name), entry.value.text()); });
    });
}

bool SessionLog::lock_first(const db::Where& where) {
    db::Cursor& log = table();
    // Rows locked elsewhere are passed over. The search stops at the first lock gained, which
    // leaves the cursor on that row.
    return std::ranges::any_of(log.numbers(where), [&](db::RecordNumber record) {
        log.go(record);
        return log.lock_row();
    });
}

bool SessionLog::lock_own_row() {
    db::Cursor& log = table();
    if (own_row_ != 0) {
        // A number other than 0 means that the lock is already held; only the current record may
        // have moved.
        log.go(own_row_);
        return true;
    }
    // A session that another object logged in is known only by what its row says.
    const db::Where own = log.has("idlogin") ? db::where("idlogin", app_.idlogin) : same_identity();
    if (lock_first(own && db::without_deleted())) own_row_ = log.record();
    return own_row_ != 0;
}

void SessionLog::write(const db::Values& values) {
    db::Cursor& log = table();
    log.set(values.known_to(log.schema()));
}

void SessionLog::retire(bool for_inactivity) {
    // Stamp, delete and only then unlock: once it is unlocked, another session may take the row,
    // and a late write would spoil its data.
    write({{"dtlogout", runtime_.clock.now()}, {"ltimeout", for_inactivity}});
    table().erase();
    table().unlock_row();
    own_row_ = 0;
}

void SessionLog::log_in() {
    db::Cursor& log = table();
    // A repeated login first gives up the former row, so that the session does not hold two.
    if (own_row_ != 0 && lock_own_row()) retire(false);

    if (!lock_first(same_identity() && db::with_deleted())) {
        // `winver` has room for one digit, so a major version of 10 is stored as 9.
        const int one_digit = std::min(runtime_.service<host::MachineFacts>().major_version, 9);
        // A twin that logs in at this moment may take the new row before it is locked.
        do {
            log.append(identity().set("winver", one_digit).known_to(log.schema()));
        } while (!log.lock_row());
    }
    own_row_ = log.record();

    write(identity()
              .set("datcas", runtime_.clock.now())
              .set("idlogin", app_.idlogin)
              .set("lockfa", false)
              .set("dtlogout", DateTime())
              .set("ltimeout", false));
    // Comes last, so that a reused row counts again only when its fields are this session's.
    if (log.deleted()) log.recall();
}

void SessionLog::change_user() {
    if (lock_own_row()) write({{"username", app_.cuserloginname}, {"datcas", runtime_.clock.now()}});
}

void SessionLog::log_off(bool for_inactivity) {
    // Runs even when stamping throws: closing the table ends the lock, and the row number must not
    // outlive it.
    const Finally close([&] {
        own_row_ = 0;
        session_.close_tables();
    });
    if (lock_own_row()) retire(for_inactivity);
}

void SessionLog::mark_invoicing(bool invoicing) {
    if (lock_own_row()) write({{"lockfa", invoicing}});
}

bool SessionLog::is_another_invoicing() {
    db::Cursor& log = table();
    const auto is_live = [&](db::RecordNumber record) {
        // The own row is skipped, because the unlocking below would give up the lock that keeps
        // this session alive.
        if (record == own_row_) return false;
        log.go(record);
        // A refused lock means a working session. One that is granted shows a mark left by a
        // session that ended without clearing it, which blocks nobody.
        if (!log.lock_row()) return true;
        log.unlock_row();
        return false;
    };
    return std::ranges::any_of(log.numbers(db::where("lockfa", true) && db::without_deleted()), is_live);
}

// A locked or damaged log must never keep anyone from working, so only its upkeep reports errors.

void startapp::prihlasuser(bool lenzmena) {
    // Made once and then kept; while it is empty, the methods below leave the log alone.
    if (idlogin.empty()) idlogin = host::unique_name();
    if (!runtime_.guarded([&] { session_log_->prepare(); })) return;

    if (lenzmena) {
        session_log_->change_user();
    } else {
        attempt([&] { session_log_->log_in(); });
    }
}

void startapp::odhlasuser(bool lctimeout) {
    if (!idlogin.empty()) attempt([&] { session_log_->log_off(lctimeout); });
}

void startapp::fa_lock() {
    if (!idlogin.empty()) attempt([&] { session_log_->mark_invoicing(true); });
}

void startapp::fa_unlock() {
    if (!idlogin.empty()) attempt([&] { session_log_->mark_invoicing(false); });
}

bool startapp::fa_checklock() {
    bool blocked = false;
    // An error leaves `blocked` false, so a log that cannot be read does not stop invoicing.
    attempt([&] { blocked = session_log_->is_another_invoicing(); });
    if (blocked) {
        runtime_.dialogs.message(
            "Vystavenie dokladov momentálne nie je možné, prebieha fakturácia na inom počítači...",
            host::box::error, "Kontrola fakturácie");
    }
    return blocked;
}

}  // namespace virmo::frame
