// The restore of a backup that the DOS version made.

#include "backup/directories.h"
#include "backup/diskettes.h"
#include "backup/failures.h"
#include "backup/receiving.h"
#include "companydata/dos_tables.h"
#include "frame/opendbf.h"

namespace virmo::backup {
namespace {

/// The company's catalogue, each table with what the map says of it and room for the counts of its restore.
db::Cursor& join_catalogue_with_map(runtime::Runtime& runtime) {
    db::Session& session = runtime.session();
    const db::AreaGuard area(session);
    const db::Cursor& catalogue = frame::require_dbf(runtime, "dabacis");
    const db::Cursor& map = companydata::open_dos_map(runtime, "data29");
    const Finally close_map([&] { session.close("data29"); });

    db::Fields fields = db::parse_fields("vyrzaz I, celzaz I");
    // The alias comes first, from the catalogue. The field `celzaz` is also what `convdoswin`
    // knows this table by.
    fields.insert(fields.begin(), catalogue.schema()["alias"]);
    for (const char* name : {"daba", "malias", "stpolia", "npolia", "primkey", "nazov"})
        fields.push_back(map.schema()[name]);

    db::Cursor& joined = session.create_cursor("convdw", fields);
    for (const db::Row& table : catalogue.collect(db::whole_table() && db::without_deleted())) {
        const db::Values name{{"alias", table.value("alias")}};
        const auto mapped = map.collect(db::where("malias", table.value("alias")) && db::without_deleted());
        // A table that the map does not know keeps a row with its alias alone; one that is mapped
        // several times gets a row for each mapping.
        if (mapped.empty()) joined.append(name);
        for (const db::Row& row : mapped) joined.append_from(row, name);
    }
    return joined;
}

std::string work_path(const zalohy& engine, std::string_view prefix, const db::Row& table) {
    // For the alias STREDIS, the prefix "CO" gives COSTREDIS.dbf and "DEL" gives DELSTREDIS.dbf.
    const std::string file = fmt::format("{}{}.dbf", prefix, table.trimmed("alias"));
    return engine.runtime().files.full(host::path::join(text::trim(engine.cadrconvdos), file));
}

void refill_live_table(zalohy& engine, const std::string& alias, db::Cursor& copy) {
    db::Session& session = engine.runtime().session();
    // The ordinary opening is closed first, as it would stand in the way of the exclusive one.
    session.close(alias);
    db::Cursor& live = session.open(alias, db::Sharing::exclusive, "skdata");
    const Finally close([&] { session.close("skdata"); });

    // Done before `refill`, while `live` still holds its former rows.
    if (!copy.has("primkey")) give_row_keys(copy, live);
    live.refill(copy);
    // The tree is linked after the refill, since it concerns the new rows, and through "skdata",
    // the alias under which the live table is open here.
    if (alias.starts_with("STREDIS")) engine.convtree("stredisko", "skdata");
    if (alias.starts_with("SKL_SKUP")) engine.convtree("skupina", "skdata");
    live.sync();
}

void show_status(const EngineHost& host, std::int64_t removed, std::int64_t total) {
    // With 10 rows and 3 removed this shows "7 z 10" and "vykr". A table without rows shows "0 z
    // 0" and "ok".
    if (host.zmentext) host.zmentext(fmt::format("{} z {}", total - removed, total));
    if (host.zmenikonu) host.zmenikonu(removed == 0 ? "ok" : "vykr");
}

}  // namespace

bool zalohy::convdoswin() {
    const bool restored = reported(runtime_.dialogs, restore_failed, [this] {
        require_no_live_data(*this, files_.full(cadrzaloha));
        // The conversion of a whole company leaves the bare map under this alias.
        db::Cursor* open = runtime_.session().find("convdw");
        // An open table is used again only if it has the counts; otherwise the join is made anew.
        db::Cursor& tables =
            open != nullptr && open->has("celzaz") ? *open : join_catalogue_with_map(runtime_);
        zdroj = "C:\\TUBR26";
        attempt([this] { files_.make_directory(cadrconvdos); });

        bool all_restored = true;
        for (const db::Row& table : tables.rows()) {
            // `&=` evaluates its right side every time, so a table that fails does not keep the
            // later ones from their turn. One failure still makes the result false. The cursor
            // itself is passed on, and its current row is the table to restore.
            all_restored &= reported_for_table(runtime_.dialogs, table.trimmed("alias"),
                                               [&] { restore_dos_table(tables); });
        }
        return all_restored;
    });
    // Disabled after a failure as well.
    if (host.disable_cmdprevod) host.disable_cmdprevod();
    return restored;
}

void zalohy::restore_dos_table(db::Cursor& table) {
    db::Session& session = runtime_.session();
    const auto dos_table = companydata::open_dos_table(session, table, cadrzaloha);
    // Without a DOS table the live one, the counts and the status all stay as they were.
    if (!dos_table) return;

    std::int64_t total = 0;
    std::int64_t removed = 0;
    // An empty DOS table does not empty the live one, yet it is still entered with counts of 0.
    if (dos_table->record_count() > 0) {
        pomalias = "CO" + table.trimmed("alias");
        pomtable = work_path(*this, "CO", table);
        // Closed before its file is removed, and also when the conversion throws.
        const Finally drop_copy([&] {
            session.close(pomalias);
            session.remove_table(pomtable);
        });
        db::Cursor& copy = companydata::make_work_table(*dos_table, table, pomtable, pomalias);
        // Counted before the duplicates go, because the status shows the difference.
        total = copy.record_count();
        // A table without `primkey` in the map is not searched for duplicates. The search must
        // precede the refill, which passes on whatever rows the copy then has.
        if (!table.trimmed("primkey").empty()) removed = kontroladuplicity();
        refill_live_table(*this, table.trimmed("alias"), copy);
    }
    lciobnova = true;
    table.set({{"vyrzaz", removed}, {"celzaz", total}});
    show_status(host, removed, total);
}

// Takes its input from shared state: the copy open under `pomalias` and the current row of
// "convdw". Both must be in place before the call, as `restore_dos_table` leaves them.
std::int64_t zalohy::kontroladuplicity() {
    if (host.zmentext) host.zmentext("integrita...");
    db::Session& session = runtime_.session();
    const db::Row& table = session["convdw"];
    return companydata::remove_duplicates(session[pomalias], table.trimmed("primkey"),
                                          work_path(*this, "DEL", table));
}

void zalohy::convtree(const std::string& zdrojpole, std::string_view zdrojdata) {
    companydata::link_tree(companydata::use_exclusively(runtime_.session(), zdrojdata), zdrojpole);
}

bool zalohy::rozpakdos() {
    if (!lpovolobnovu) return false;
    // Away from diskettes nothing is copied; only the unpack directory is emptied.
    if (!is_on_diskette(files_, zdroj))
        return reported(runtime_.dialogs, restore_failed, [this] { vymazodzal(); });
    // A reading that was broken off withdraws the consent too, so later steps that look at
    // `lpovolobnovu` see that there is nothing complete to restore.
    lpovolobnovu = prevoddiskiet();
    return lpovolobnovu;
}

}  // namespace virmo::backup
