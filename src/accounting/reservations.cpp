/*
 * Keeps number reservations as rows of one shared table, whether that table is a local file or
 * lives on the server. The constructor opens it and adds the columns that an older file lacks.
 * Changes then belong inside `in_turn`, which holds the write right to the file while the caller
 * reads the held and freed rows and adds, holds, frees or erases some. A Ticket leads back to its
 * row by a fresh search each time, so no cursor position has to survive between calls.
 */
#include "accounting/reservations.h"

#include <algorithm>

#include "frame/opendbf.h"
#include "platform/db/transaction.h"
#include "suite/definition.h"

namespace virmo::accounting {
namespace {

constexpr std::string_view alias = "autcisl";
constexpr std::string_view file = "autcisl.dbf";

db::Where present() {
    return db::whole_table() && db::without_deleted();
}

}  // namespace

// In a table without `datcas` all tickets carry the same default time, and comparison falls back
// on the number alone.
Reservations::Ticket::Ticket(const db::Row& row)
    : number(row.integer("primcislo")), written(row.has("datcas") ? row.date_time("datcas") : DateTime()) {}

Reservations::Reservations(runtime::Runtime& runtime) : runtime_(runtime) {
    for (const db::Field& field : db::parse_fields("datcas T, oth C(10)")) add_if_missing(field);
}

db::Cursor& Reservations::open() {
    db::Session& session = runtime_.session();
    // The table is created only if it is neither open already nor to be found as a file.
    if (session.find(alias) == nullptr && !session.can_find(file)) {
        session.ensure_table(file, suite::definition(alias).fields);
    }
    // Without buffering a change does not wait in this workstation for a later commit.
    return frame::require_dbf(runtime_, alias, {.buffering = db::Buffering::none});
}

db::Cursor& Reservations::table() const {
    return runtime_.session()[alias];
}

void Reservations::add_if_missing(const db::Field& field) {
    if (open().has(field.name) || table().kind() != db::CursorKind::table) return;

    db::Session& session = runtime_.session();
    session.close(alias);
    // Adding a column needs exclusive use, so the shared cursor is closed first. The attempt may
    // fail while others use the file; the table is then reopened as it was, and later code asks
    // `has` or `known_to` before it touches the column.
    attempt([&] { session.open_private(file, db::Sharing::exclusive)->add_field(field); });
    open();
}

void Reservations::purge(int seconds) {
    if (!table().has("datcas")) return;
    // With 600 seconds at 12:00:00 the limit is 11:50:00: a row of 11:49:59 goes, one of exactly
    // 11:50:00 stays.
    const DateTime limit = runtime_.clock.now().plus_seconds(-seconds);
    const auto is_stale = [limit](const db::Row& row) { return row.date_time("datcas") < limit; };
    in_turn([&] { table().erase_all(db::where(is_stale) && present()); });
}

void Reservations::in_turn(const std::function<void()>& work) {
    db::Cursor& rows = open();
    // The turn is the right to write the file, also when the rows live on the server.
    const bool on_server = rows.kind() == db::CursorKind::server;
    const auto stand_in = on_server ? runtime_.session().open_private(file) : nullptr;
    db::Batch turn(on_server ? *stand_in : rows);
    // The rows are fetched again only once the turn has come, so that they include what earlier
    // turns wrote.
    if (on_server) rows.requery();
    work();
    turn.commit();
}

std::vector<db::Row> Reservations::of_type(std::string_view type, bool held) const {
    // A type longer than the column is cut to its width before the comparison, since a stored
    // value cannot be longer. The second trim removes a blank that the cut may leave at the end.
    const std::string stored = text::trim(text::left(text::trim_view(type), width_of("typobratu")));
    const auto belongs = [&](const db::Row& row) {
        return row.flag("blok") == held && row.trimmed("typobratu") == stored;
    };
    return table().collect(db::where(belongs) && present());
}

std::vector<db::Row> Reservations::held(std::string_view type) const {
    std::vector<db::Row> rows = of_type(type, true);
    std::ranges::sort(rows, {}, [](const db::Row& row) { return row.integer("primcislo"); });
    return rows;
}

std::size_t Reservations::width_of(std::string_view column) const {
    return table().has(column) ? table().schema()[column].width : 0;
}

Reservations::Ticket Reservations::add(std::string_view type, db::Values numbers) {
    db::Cursor& rows = table();
    const Value newest = rows.maximum("primcislo", present());
    // A reused row still has its former contents, so columns the caller did not supply are blanked
    // explicitly.
    for (const char* column : {"doklad", "ine", "oth"}) {
        if (numbers.find(column) == nullptr) numbers.set(column, "");
    }
    numbers.set("typobratu", text::trim(type)).set("blok", true).set("datcas", runtime_.clock.now());
    // Deleted rows do not count: with 4 and 7 present the next number is 8, and in an empty table
    // it is 1.
    numbers.set("primcislo", newest.is_null() ? 1 : newest.integer() + 1);

    const db::Where deleted = db::where(&db::Row::deleted) && db::with_deleted() && db::whole_table();
    // A deleted row is recalled before a new one is appended, which keeps the file from growing
    // with each reservation.
    if (rows.find(deleted)) {
        rows.recall();
        rows.set(numbers.known_to(rows.schema()));
    } else {
        rows.append(numbers.known_to(rows.schema()));
    }
    // The ticket is built from the stored row, so its time is the one that `find` will later
    // compare with.
    return rows;
}

bool Reservations::find(const Ticket& ticket) {
    return table().find(db::where([&](const db::Row& row) { return Ticket(row) == ticket; }) && present());
}

Reservations::Ticket Reservations::hold(const Ticket& ticket) {
    if (find(ticket)) table().set("blok", true);
    return ticket;
}

// The row stays in the table with its numbers and moves from `held` to `freed`; `erase` removes it
// from both.
void Reservations::free(const Ticket& ticket) {
    if (find(ticket)) table().set("blok", false);
}

void Reservations::erase(const Ticket& ticket) {
    if (find(ticket)) table().erase();
}

}  // namespace virmo::accounting
