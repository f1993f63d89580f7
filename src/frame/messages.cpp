/*
 * Passes messages between sessions through the rows of one shared table. `store` fills a deleted
 * row that it can lock, or appends a new one; `take` reads the first live row for a recipient and
 * deletes it, which frees the row for a later `store`. Both reach the table through `table()`,
 * which opens it on first use in the mailbox's own data session, apart from the caller's work
 * areas. `sendmessage` builds a mailbox for a single message.
 */
#include "frame/messages.h"

#include "frame/directories.h"
#include "frame/startapp.h"
#include "platform/host/unique_name.h"

namespace virmo::frame {

namespace {

/// A message is worth sending even when the table's code page lacks one of its characters.
std::string storable(const db::Cursor& table, std::string_view content) {
    // The round trip through the table's code page leaves only characters that the table can hold.
    const CodePage& code_page = table.schema().code_page();
    return code_page.decode(code_page.encode_nearest(content));
}

/// Makes a deleted row the current one and locks it. False when there is none to be had.
bool claim_free_row(db::Cursor& messages) {
    for (const db::RecordNumber record :
         messages.numbers(db::with_deleted() && db::where(&db::Row::deleted))) {
        messages.go(record);
        if (!messages.lock_row()) continue;
        // Checked again under the lock, because another session may have filled the row since the
        // numbers were listed. The row is returned locked, and `store` unlocks it.
        if (messages.deleted()) return true;
        messages.unlock_row();
    }
    return false;
}

}  // namespace

Mailbox::Mailbox(runtime::Runtime& runtime)
    : runtime_(runtime), session_(runtime.files, runtime.environment(), 0) {
    session_.storage.patience = runtime.session().storage.patience;
}

std::string Mailbox::path() const {
    return in_installation(runtime_, "e_usermsg.dbf");
}

db::Cursor& Mailbox::table() {
    db::Cursor* messages = session_.find("e_usermsg");
    return messages != nullptr ? *messages : session_.open(path());
}

void Mailbox::store(const SessionMessage& message) {
    // Comes before `table()`, which expects the file to exist.
    session_.ensure_table(path(), db::parse_fields("idlogin C(10), idmessage C(10), nstatus N(1), "
                                                   "uzivatel C(30), timesend T, csprava C(200)"));
    db::Cursor& messages = table();
    const db::Values values{
        {"idlogin", message.idlogin},       {"idmessage", host::unique_name()},
        {"nstatus", message.nstatus},       {"uzivatel", storable(messages, message.uzivatel)},
        {"timesend", runtime_.clock.now()}, {"csprava", storable(messages, message.csprava)},
    };

    // Set up before a row is claimed, so the lock is released even when writing the row throws.
    const Finally unlock([&] { messages.unlock_all(); });
    if (claim_free_row(messages)) {
        // Filled first: recalled with its old content, the row would reach its old recipient again.
        messages.set(values);
        messages.recall();
    } else {
        messages.append(values);
    }
}

std::optional<SessionMessage> Mailbox::take(const std::string& idlogin) {
    std::optional<SessionMessage> taken;
    attempt([&] {
        db::Cursor& messages = table();
        if (!messages.find(db::where("idlogin", idlogin) && db::without_deleted())) return;
        SessionMessage message{idlogin, static_cast<int>(messages.integer("nstatus")),
                               messages.trimmed("uzivatel"), messages.trimmed("csprava")};
        // The fields are read before the row is deleted, and `taken` is set only after that: if
        // `erase` throws, the result is still empty.
        messages.erase();
        taken = std::move(message);
    });
    return taken;
}

void startapp::sendmessage(int lnstatus, std::string_view cidlogin, std::string_view lcmessage) {
    Mailbox(runtime_).store({std::string(cidlogin), lnstatus, cuzivatel, std::string(lcmessage)});
}

}  // namespace virmo::frame
