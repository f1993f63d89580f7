// The order of a pass:
//
//  1. A restore takes every listed table into exclusive use.
//  2. Each copy is announced to `table_append_before`, and then every copy that the set holds is read to its
//     end.
//  3. Only then are the tables changed, each all or nothing and on the disk before the next.

#include <algorithm>

#include "backup/directories.h"
#include "backup/failures.h"
#include "backup/list_row.h"
#include "backup/receiving.h"
#include "platform/host/machine_facts.h"

namespace virmo::backup {
namespace {

constexpr Failure set_refused{"Zálohu nie je možné použiť, údaje zostali nezmenené.", restore_caption};

enum class Treatment { replace, append, merge };

Treatment treatment_of(const zalohy& engine, const db::Row& listed) {
    const bool merges =
        engine.llenaktual || ((engine.laktual || engine.limport) && listed_flag(listed, "aktual"));
    if (merges) return Treatment::merge;
    return engine.limport || engine.lvymena ? Treatment::append : Treatment::replace;
}

/// A restore looks for a table's namesake; an import and a merge go by the list.
std::string copy_name_of(const zalohy& engine, const db::Row& listed) {
    const bool by_list = engine.limport || treatment_of(engine, listed) == Treatment::merge;
    const std::string name = by_list ? listed_text(listed, "calias") : "";
    return name.empty() ? listed.trimmed("alias") : name;
}

/// A table to merge without a key is left alone.
bool is_received(const zalohy& engine, const db::Row& listed) {
    return treatment_of(engine, listed) != Treatment::merge || !listed_text(listed, "kluc").empty();
}

db::Cursor& list_for_restore(zalohy& engine) {
    engine.vytvorzoznamdbf();
    db::Cursor* list = engine.runtime().session().find("datalist");
    if (list == nullptr) fail(Errc::file_not_found, "Chýba zoznam zálohovaných tabuliek DATAZAL");
    return *list;
}

db::Where restorable() {
    return db::without_deleted() && db::where([](const db::Row& row) {
               return !listed_flag(row, "neobnov") && !row.trimmed("alias").empty();
           });
}

void read_through(const db::Cursor& copy) {
    copy.scan(db::without_deleted(), [](const db::Row& row) {
        for (const std::size_t memo : row.schema().memo_positions()) row.value(memo);
        return true;
    });
}

void check_set(const zalohy& engine, const std::vector<db::Row>& tables) {
    require_no_live_data(engine, engine.runtime().files.full(engine.cadrzaloha));
    bool has_copies = false;
    for (const db::Row& listed : tables) {
        const std::optional<std::string> copy = find_copy(engine, copy_name_of(engine, listed));
        if (copy) read_through(*engine.runtime().session().open_private(*copy));
        has_copies = has_copies || copy;
    }
    if (!has_copies) fail(Errc::file_not_found, "Záloha neobsahuje žiadnu tabuľku.");
}

}  // namespace

bool zalohy::pridajdata(std::string_view /*selector*/) {
    db::Session& session = runtime_.session();
    const db::AreaGuard area(session);
    lzaloha = false;

    lretval = reported(runtime_.dialogs, set_refused, [&] {
        db::Cursor& list = list_for_restore(*this);
        const std::vector<db::Row> tables = list.collect(restorable());
        progress.start(std::ssize(tables));

        std::vector<std::string> held;
        const Finally let_go([&] {
            for (const std::string& alias : held) attempt([&] { session.close(alias); });
        });
        const auto hold = [&](const db::Row& listed) {
            return table_pack(held.emplace_back(listed.trimmed("alias")), true);
        };
        if (!limport && !lvymena) {
            // Every table is held open until all are received, a descriptor or two each, and a company may
            // have more tables than the usual soft limit of open files.
            host::allow_open_files();
            if (!std::ranges::all_of(tables, hold)) {
                session.close("datalist");
                return false;
            }
        }
        if (ldos) {
            lkontrolaverzie = false;
            for (const db::Row& listed : tables) dos_zmenstru(copy_name_of(*this, listed));
        }
        // A subclass may make a copy readable first, or make it at all.
        for (const db::Row& listed : tables) {
            list.go(listed.record());
            if (is_received(*this, listed)) announce_copy(*this, copy_name_of(*this, listed));
        }
        copies_announced_ = true;
        const Finally forget([this] { copies_announced_ = false; });
        check_set(*this, tables);
        return receive_tables(list, tables);
    });
    return lretval;
}

/// A table that fails does not keep the others from their turn.
bool zalohy::receive_tables(db::Cursor& list, const std::vector<db::Row>& tables) {
    bool all_received = true;
    std::int64_t done = 0;
    for (const db::Row& listed : tables) {
        // A merge counts its rows on the same display.
        progress.nteplomercelkom = std::ssize(tables);
        progress.nteplomer = ++done;
        list.go(listed.record());
        all_received &=
            reported_for_table(runtime_.dialogs, listed.trimmed("alias"), [&] { receive_table(listed); });
    }
    return all_received;
}

void zalohy::receive_table(const db::Row& listed) {
    const std::string alias = listed.trimmed("alias");
    const std::string key = listed_text(listed, "kluc");
    cnkluc = listed_text(listed, "nkluc");
    switch (treatment_of(*this, listed)) {
        case Treatment::replace: return replace_rows(alias);
        case Treatment::append: return table_append(alias, copy_name_of(*this, listed));
        case Treatment::merge:
            if (!key.empty()) table_aktual(key, copy_name_of(*this, listed), alias);
    }
}

bool zalohy::table_pack(const std::string& alias, bool lenskuska) {
    if (lvymena) return true;
    db::Session& session = runtime_.session();
    try {
        session.close(alias);
        if (!session.can_find(alias)) return true;
        db::Cursor& table = session.open(alias, db::Sharing::exclusive);
        if (lenskuska) return true;
        table.clear();
        session.close(alias);
        return true;
    } catch (const Error& error) {
        const bool in_use = error.code() == Errc::access_denied;
        runtime_.dialogs.message(fmt::format("{}, obnova nie je možná...",
                                             in_use ? "S údajmi pracujú iní používatelia" : error.what()),
                                 host::box::warning, std::string(restore_caption));
        return false;
    }
}

}  // namespace virmo::backup
