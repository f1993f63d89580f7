// `instaluj`: where a data set is built, and of what.

#include "companydata/index.h"
#include "companydata/o_instalaciafirmy.h"
#include "companydata/set_replacement.h"
#include "frame/directories.h"
#include "frame/startapp.h"
#include "platform/db/transaction.h"
#include "platform/db/variable_file.h"
#include "platform/host/attributes.h"
#include "suite/builders.h"
#include "suite/vmtabini.h"

namespace virmo::companydata {
namespace {

namespace box = host::box;
namespace path = host::path;

struct DocumentType {
    std::string_view code, parent, name, account;
};

constexpr DocumentType basic_document_types[] = {
    {"PK", "0", "Pokladničný doklad", "211"},
    {"ID", "0", "Interný doklad", ""},
    {"UV", "0", "Úvery", "211"},
    {"VU", "0", "Výpisy z účtu", "221"},
    {"OF", "0", "Odberateľská faktúra", "311"},
    {"DF", "0", "Dodávateľská faktúra", "321"},
    {"OP", "0", "Vyšlá predfaktúra", "324"},
    {"DP", "0", "Došlá predfaktúra", "314"},
    {"IDSP", "ID", "Príjem do skladu", ""},
    {"IDSV", "ID", "Výdaj zo skladu", ""},
    {"IDSR", "ID", "Prevodka v sklade", ""},
    {"IDIM", "ID", "Odpisy HIM", ""},
    {"IDMZ", "ID", "Mzdové náklady", ""},
};

// The letters of getattrib come out in this order. The entries after archive serve reading only,
// since setattrib passes over them.
constexpr std::pair<unsigned, std::string_view> attribute_letters[] = {
    {host::attribute::read_only, "R"}, {host::attribute::hidden, "H"},   {host::attribute::system, "S"},
    {host::attribute::archive, "A"},   {host::attribute::normal, "N\r"}, {host::attribute::temporary, "T"},
};

// The rows are collected into a vector because build_databases goes on using them after it has
// closed all tables.
std::vector<db::Row> modules_of(runtime::Runtime& runtime) {
    const db::Cursor* modules = suite::vmtabini(runtime, "E_ZOZAPL");
    if (modules == nullptr) fail(Errc::file_not_found, "The module table e_zozapl cannot be opened");
    return modules->collect(db::without_deleted());
}

}  // namespace

// Releases the variable only while it still refers to this object's index; one that has been set
// since then stays.
o_instalaciafirmy::~o_instalaciafirmy() {
    if (oind_ && runtime_.variables.object("oind") == oind_.get()) runtime_.variables.release("oind");
}

// Falls back on a private progress object, so callers can report steps without testing for a form.
runtime::Progress& o_instalaciafirmy::progress() {
    return host_.form != nullptr && host_.form->progress != nullptr ? *host_.form->progress : unseen_;
}

bool o_instalaciafirmy::refuse() const {
    if (host_.retval != nullptr) *host_.retval = false;
    return false;
}

// Keeps the index in `oind_` as well, so `oind` outlasts the call and goes with this object. Since
// the variable is set before install_with runs, that call neither lends nor releases it.
bool o_instalaciafirmy::instaluj(const std::string& adrfirmy, bool citemp, bool ciarchiv) {
    larchiv = larchiv || ciarchiv;
    const auto oind = std::make_shared<index>(runtime_);
    runtime_.variables.set_object("oind", oind);
    oind_ = oind;
    return install_with(*oind, adrfirmy, frame::in_installation(runtime_, ljedno ? "insttempj" : "insttempp"),
                        citemp);
}

// Prepares the directories, makes the new set's directory current, builds the databases there,
// then either moves the old set's data or seeds a new company. For an upgrade the build happens in
// `cadrtemp`, which for an archive is the archive directory itself.
bool o_instalaciafirmy::install_with(index& oind, const std::string& adrfirmy, const std::string& scratch,
                                     bool citemp) {
    host::Files& files = runtime_.files;
    const bool lends_oind = runtime_.variables.object("oind") == nullptr;
    if (lends_oind) runtime_.variables.set_object("oind", oind);
    // Declared before `leave`, so it runs after it: the current directory is restored first, and
    // the scratch lock goes last, when OldTables has already removed its copies.
    const Finally give_back([&] {
        scratch_lock_.reset();
        if (lends_oind) runtime_.variables.release("oind");
    });

    const std::string directory = files.full(adrfirmy);
    if (!(larchiv ? prepare_archive(directory) : prepare_company(directory, scratch, citemp))) return false;
    if (!attempt([&] { files.change_directory(lupgrade ? cadrtemp : directory); })) {
        runtime_.dialogs.message("Adresare nie su nastavene spravne");
        return false;
    }
    // Runs on each return from here on, refusals included. The directory is chosen on leaving: the
    // company's after an upgrade, the installation's after an install.
    const Finally leave(
        [&] { files.change_directory(lupgrade ? cadrfirmy : frame::in_installation(runtime_, "")); });

    build_databases();
    reset();
    if (lupgrade) {
        OldTables old(runtime_, cadrfirmy, cadrtemp);
        // hold lists the tables of the current directory, so the new set must already be built and
        // current here. An archive passes false and leaves the table `dabacis` out.
        if (!old.hold(!larchiv)) {
            runtime_.dialogs.message("S údajmi pracujú iní používatelia, operácia nie je možná...",
                                     box::error, "Inovácia štruktúr");
            return false;
        }
        carry_widths_over(runtime_, old, *this, cktoreapl);
        if (!presundata(old)) return false;
        // Needed before the build mark, which is saved under a bare file name and so belongs to
        // the directory that is current.
        files.change_directory(cadrfirmy);
    } else {
        runtime_.run_program("BLENTORA");
        seed_document_types();
    }
    write_build_mark(frame::oapp_or_defaults(runtime_).lsql ? "vmtabsql" : "vmtabini");
    return true;
}

// The source of an archive is the current directory, so this must run before install_with changes
// it. Setting `lupgrade` makes the archive go the way of an upgrade, with the archive directory in
// the place of the scratch one.
bool o_instalaciafirmy::prepare_archive(const std::string& directory) {
    cadrfirmy = runtime_.files.current_directory();
    cadrtemp = directory;
    lupgrade = true;
    if (runtime_.files.same_place(cadrfirmy, directory))
        fail(Errc::invalid_path, "{} cannot be its own archive", directory);

    bool is_new = false;
    attempt([&] { is_new = runtime_.files.make_directory(directory); });
    // A new directory needs no question. Otherwise a yes goes on, and a no ends in refuse, which
    // gives false and tells the host. A failed make_directory leaves `is_new` false and so asks
    // too.
    return is_new ||
           runtime_.dialogs.confirm(
               "Archívny adresár už existuje !!!\r\n"
               "Ak budete pokračovať, všetky informácie v archívnom adresári budú stratené.\r\n\r\n"
               "Skutočne chcete pokračovať vo vykonaní uzávierky ?",
               box::error + box::yes_no + box::second_default, "Kontrola archívu") ||
           refuse();
}

bool o_instalaciafirmy::prepare_company(const std::string& directory, const std::string& scratch,
                                        bool citemp) {
    const host::Files& files = runtime_.files;
    cadrfirmy = directory;
    cadrtemp = scratch;
    // For an archived set the caller's letters must stay. Otherwise they are gathered anew, each
    // mark once: rows marked A, B and A give `AB`.
    if (!lkonstruarc) {
        cktoreapl.clear();
        for (const db::Row& module : modules_of(runtime_)) {
            if (!text::contains(cktoreapl, module.trimmed("oznacenie")))
                cktoreapl += module.trimmed("oznacenie");
        }
    }
    // The directory must be looked for before it is made, or a new company would count as an
    // upgrade.
    lupgrade = lupgrade || citemp || files.is_directory(directory);
    attempt([&] { files.make_directory(directory); });
    if (!lupgrade) return true;
    // The scratch directory is emptied below, which would delete the company's own files if the
    // two were the same.
    if (files.same_place(scratch, directory))
        fail(Errc::invalid_path, "{} is the scratch directory of upgrades", directory);
    if (!attempt([&] { files.make_directory(scratch); })) return true;

    // Hidden, so that it is neither deleted nor taken for a part of the new set.
    scratch_lock_ = files.open(path::join(scratch, ".lock"), host::Access::ensure);
    // The lock must be held before the clearing below, which would otherwise delete the files that
    // another upgrade is building. It stays in `scratch_lock_` until install_with ends.
    if (!scratch_lock_->try_lock({}, host::LockMode::exclusive)) {
        runtime_.dialogs.message("Práve prebieha iná inovácia údajov, skúste to neskôr...", box::error,
                                 "Inovácia štruktúr");
        return false;
    }
    // Tables are closed first, since Windows does not delete files that are open without delete
    // sharing. An interrupted replacement is then completed, so that the upgrade starts from a
    // finished set.
    runtime_.session().close_all();
    complete_replacement(files, directory);
    for (const host::DirectoryEntry& file : files.list_files(scratch)) files.remove(file.path);
    return true;
}

void o_instalaciafirmy::build_databases() {
    suite::register_builders(runtime_);
    std::vector<db::Row> modules = modules_of(runtime_);
    if (larchiv || lkonstruarc) {
        std::erase_if(modules, [this](const db::Row& module) {
            return !text::contains(cktoreapl, module.text("oznacenie"));
        });
    }
    runtime_.session().close_all();

    progress().start(std::ssize(modules));
    builders_.clear();
    for (const db::Row& module : modules) {
        const std::string database = module.trimmed("dbc");
        // Several modules may share a database, and the first one with a builder makes it. A row
        // without a builder leaves no entry in `builders_`, so a later row for the same database
        // can still supply one.
        if ((!larchiv && module.trimmed("oznacenie") == "K") || builders_.contains(database)) continue;

        const std::string container = runtime_.files.full(database + ".DBC");
        progress().step("Tvorba databáz - " + text::lower(container));
        if (text::is_blank(module.text("dbcprg"))) continue;

        const bool single_entry = ljedno && text::starts_ignoring_case(module.trimmed("aplikacia"), "MIRT");
        // The builder is noted even when the container exists and the program is not run, so the
        // map covers the databases found as well as those made.
        builders_[database] = module.trimmed(single_entry ? "dbcprgj" : "dbcprg");
        if (!runtime_.files.is_file(container)) runtime_.run_program(builders_[database]);
    }
    runtime_.session().close_all();
}

// Keys and parents get a trailing underscore: `IDSP` under `ID` becomes key `IDSP_` with parent
// `ID_`, and a top-level type has the parent `0_`. `typobratu` keeps the bare code.
std::vector<db::Values> o_instalaciafirmy::basic_document_type_rows() {
    std::vector<db::Values> rows;
    for (const DocumentType& type : basic_document_types) {
        rows.push_back({{"key", fmt::format("{}_", type.code)},
                        {"parent", fmt::format("{}_", type.parent)},
                        {"typobratu", type.code},
                        {"pop_obratu", type.name},
                        {"ucet", type.account}});
    }
    return rows;
}

void o_instalaciafirmy::seed_document_types() {
    const auto types =
        runtime_.session().open_private(runtime_.files.full("typydokl.dbf"), db::Sharing::exclusive);
    db::Batch batch(*types);
    for (const db::Values& type : basic_document_type_rows()) types->append(type);
    batch.commit();
    types->sync();
}

// Looks in the installation directory but saves in the current one. The mark is the size and date,
// without the time, of the first match; with no match none is written.
void o_instalaciafirmy::write_build_mark(std::string_view application) const {
    const auto found =
        runtime_.files.list_files(frame::in_installation(runtime_, ""), fmt::format("{}.*", application));
    if (found.empty()) return;
    db::save_variables(runtime_.files, "vmtabid.mem",
                       {{"vmtabsize", Value(found[0].size)}, {"vmtabdate", Value(found[0].modified.date())}});
}

// Starts from zero, so attributes not named are cleared: `RA` gives read-only and archive and
// takes hidden and system away.
bool o_instalaciafirmy::setattrib(std::string_view cfilename, std::string_view cattrib) const {
    unsigned attributes = 0;
    for (const auto& [attribute, letter] : attribute_letters) {
        if (attribute <= host::attribute::archive && text::contains(cattrib, letter)) attributes |= attribute;
    }
    return host::set_attributes(runtime_.files, cfilename, attributes);
}

std::string o_instalaciafirmy::getattrib(std::string_view cfilename) const {
    // A file whose attributes cannot be read counts as having all bits set, so every letter in the
    // table comes back.
    const unsigned attributes = host::attributes_of(runtime_.files, cfilename).value_or(~0U);
    std::string letters;
    for (const auto& [attribute, letter] : attribute_letters) {
        if ((attributes & attribute) != 0) letters += letter;
    }
    return letters;
}

}  // namespace virmo::companydata
