// `presundata`: from the old data set into the one that was just built, which is the current directory.

#include <set>

#include "companydata/o_instalaciafirmy.h"
#include "companydata/set_replacement.h"
#include "companydata/structure.h"
#include "frame/opendbf.h"
#include "frame/startapp.h"

namespace virmo::companydata {
namespace {

namespace path = host::path;

db::Where every_row() {
    return db::whole_table() && db::with_deleted();
}

/// The new catalogue keeps its own list of tables and databases, and takes the numbering from the old one.
void carry_numbering(const db::Cursor& old_catalogue, db::Cursor& catalogue) {
    const std::string alias = catalogue.trimmed("alias");
    const std::optional<db::Row> old =
        old_catalogue.first(db::without_deleted() && db::where([&](const db::Row& row) {
                                return text::equal_ignoring_case(row.trimmed("alias"), alias);
                            }));
    if (!old) return;
    db::Values kept;
    for (const db::Field& field : catalogue.schema().fields()) {
        if (field.name == "alias" || field.name == "databaza" || field.in_memo_file())
            kept.set(field.name, catalogue.value(field.name));
    }
    catalogue.set_from(*old, kept);
}

/// Rows from before row keys were given have none. They are no duplicates of each other, and get keys of
/// their own.
std::unique_ptr<db::Cursor> with_row_keys(const db::Cursor& source) {
    std::unique_ptr<db::Cursor> copy = source.session().make_copy(source, every_row());
    if (!copy->has("primkey")) copy->add_field({"primkey", db::FieldType::integer});
    const Value highest = copy->maximum("primkey", every_row());
    std::int64_t key = highest.is_number() ? std::max<std::int64_t>(highest.integer(), 0) : 0;
    copy->update_all(
        every_row() && db::where([](const db::Row& row) { return row.number("primkey").is_zero(); }),
        [&](db::Cursor& row) { row.set("primkey", ++key); });
    return copy;
}

void refill(db::Cursor& target, const db::Cursor& source, const std::string& key) {
    make_room_for(source, target);
    try {
        if (source.record_count() > 0) target.refill(source, every_row());
    } catch (const Error& error) {
        if (error.code() != Errc::not_unique || key.empty()) throw;
        const auto keyed = text::equal_ignoring_case(key, "primkey") ? with_row_keys(source) : nullptr;
        target.refill(*one_row_per_key(keyed ? *keyed : source, key), db::with_deleted());
    }
}

}  // namespace

bool o_instalaciafirmy::presundata(OldTables& old) {
    db::Session& session = runtime_.session();
    const std::string catalogue_file = path::join(cadrtemp, "dabacis.dbf");
    if (!runtime_.files.is_file(catalogue_file)) return lkonstruarc && old.exists("dabacis");

    bool sound = true;
    {
        const std::unique_ptr<db::Cursor> catalogue =
            session.open_private(catalogue_file, db::Sharing::exclusive);
        const db::Cursor* old_catalogue = old.readable("dabacis");
        if (old_catalogue != nullptr) make_room_for(*old_catalogue, *catalogue);
        if (old_catalogue == nullptr && old.exists("dabacis")) return report_damage(old.path_of("dabacis"));

        progress().start(catalogue->count());
        for (const db::Row& listed : catalogue->rows()) {
            ctablealias = listed.trimmed("alias");
            const std::string key = listed.trimmed("primkey");
            progress().step(fmt::format("{} - {}.dbf", lkonstru ? "Kontrola štruktúr" : "Prevod údajov",
                                        text::lower(ctablealias)));
            if (old_catalogue != nullptr) carry_numbering(*old_catalogue, *catalogue);
            if (!runtime_.files.is_file(path::join(cadrtemp, ctablealias + ".dbf"))) continue;

            if (lkonstru) konstrutable(listed);
            sound = lkonstru || move_table(old, key);
            if (!sound) break;
        }
        catalogue->sync();
        if (larchiv) ini_export();
        if (lkonstru) finish_structure_check(*catalogue);
    }
    session.close_all();
    if (sound && !larchiv && !lkonstru) replace_set(runtime_.files, cadrfirmy, cadrtemp);
    return sound;
}

bool o_instalaciafirmy::report_damage(const std::string& table) const {
    runtime_.dialogs.message(
        fmt::format("Tabuľka {} je porušená a nedá sa automaticky opraviť. Volajte servis", table),
        host::box::error, "Inovácia štruktúr");
    return false;
}

bool o_instalaciafirmy::move_table(OldTables& old, const std::string& key) {
    const auto target =
        runtime_.session().open_private(path::join(cadrtemp, ctablealias + ".dbf"), db::Sharing::exclusive);
    if (target->record_count() > 0) target->clear();
    if (!old.exists(ctablealias)) return true;

    const db::Cursor* source = old.readable(ctablealias);
    try {
        if (source != nullptr) refill(*target, *source, key);
    } catch (const Error& error) {
        // A full disk says nothing about the table.
        if (error.code() == Errc::disk_full || error.code() == Errc::write_failed) throw;
        source = nullptr;
    }
    return source != nullptr || report_damage(old.path_of(ctablealias));
}

void o_instalaciafirmy::run_builder_entry(const std::string& database, const std::string& entry) {
    db::Session& session = runtime_.session();
    const host::DirectoryGuard directory(runtime_.files, cadrfirmy);
    cdbc = path::join(cadrfirmy, database + ".DBC");
    runtime_.files.is_file(cdbc) ? session.open_container(cdbc) : session.create_container(cdbc);
    runtime_.run_program(builders_[database], {entry});
}

void o_instalaciafirmy::konstrutable(const db::Row& listed) {
    db::Session& session = runtime_.session();
    const std::string database = listed.trimmed("databaza");
    const std::string own = path::join(cadrfirmy, ctablealias + ".dbf");
    if (!runtime_.files.is_file(own)) {
        for (const char* entry : {"MakeTable_", "MakeIndex_"})
            attempt([&] { run_builder_entry(database, entry + ctablealias); });
        if (!runtime_.files.is_file(own)) return;
    }

    // A table that was just made has the builder's widths, and takes the company's here too.
    const auto model = session.open_private(path::join(cadrtemp, ctablealias + ".dbf"));
    const auto table = session.open_private(own, db::Sharing::exclusive);
    give_fields(*table, upgraded(*table, model->schema().fields()));
    if (table->container() != nullptr) run_builder_entry(database, "MakeDbprop_" + ctablealias);
}

void o_instalaciafirmy::finish_structure_check(const db::Cursor& catalogue) {
    const host::Files& files = runtime_.files;
    std::set<std::string> databases;
    for (const db::Row& listed : catalogue.collect()) databases.insert(listed.trimmed("databaza"));
    for (const std::string& database : databases) run_builder_entry(database, "viewsall");

    for (const char* pattern : {"*.irt", "dabacis.*"}) {
        for (const host::DirectoryEntry& file : files.list_files(cadrtemp, pattern))
            files.copy(file.path, path::join(cadrfirmy, file.name));
    }
}

void o_instalaciafirmy::ini_export() {
    db::Session& session = runtime_.session();
    const db::AreaGuard area(session);
    const db::Cursor* listed = frame::opendbf(runtime_, "datakfg", {.from_template = true});
    if (listed == nullptr) return;

    const std::string& application = frame::oapp_or_defaults(runtime_).ctypapl;
    for (const db::Row& row : listed->collect()) {
        const std::string users = row.trimmed("trieda");
        const std::string name = path::name(row.trimmed("subor"));
        if ((users.empty() || text::contains(users, application)) &&
            runtime_.files.is_file(path::join(cadrfirmy, name))) {
            runtime_.files.copy(path::join(cadrfirmy, name), path::join(cadrtemp, name));
        }
    }
    session.close("datakfg");
}

}  // namespace virmo::companydata
