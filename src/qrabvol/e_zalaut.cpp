/*
 * Carries out one backup of the company named in the settings, with either the suite's own engine
 * or SQL Server doing the work. `run` is the way in, and its order counts: `find_company` may call
 * `connect`, which fills `cdatabase_` and `lsqlbackup_`, and `target_for` and `zalohuj` read them
 * afterwards. A fault in the settings ends the run before any table is closed or saved.
 */
#include "qrabvol/e_zalaut.h"

#include "frame/company_list.h"
#include "frame/server_road.h"
#include "frame/sql_helpers.h"
#include "frame/startapp.h"
#include "suite/sql_engine.h"

namespace virmo::qrabvol {
namespace {

// The values of `e_zozn`.
constexpr int by_weekday = 2, by_day_of_month = 3;
// The value of `nsql` in the company list.
constexpr int on_sql_server = 2;

// On the 5th, `by_day_of_month` gives ".05", so a folder is used again when that day returns. Any
// other value of the setting gives no suffix and the same folder each time.
std::string rotation_suffix(const Decimal& rotation, Date today) {
    if (rotation == by_weekday) return fmt::format(".{}", today.weekday());
    if (rotation == by_day_of_month) return fmt::format(".{:02}", today.day());
    return "";
}

/// Nothing also when the list cannot be read.
std::optional<db::Row> listed_company(runtime::Runtime& runtime, const std::string& key) {
    std::optional<db::Row> company;
    attempt([&] {
        company = frame::nacitajzoznam(runtime).first(db::where(
            [&](const db::Row& row) { return text::equal_ignoring_case(row.trimmed("adresar"), key); }));
    });
    // Outside the guarded call, so that the list is closed also when reading it fails.
    runtime.session().close("firmy");
    return company;
}

}  // namespace

e_zalaut::e_zalaut(runtime::Runtime& runtime) : Form(runtime, "e_zalaut"), engine_(runtime) {
    progress = &progress_;
    engine_.progress.forward_to(progress_);
    engine_.host.name = name();
    engine_.lzakkontzal = true;
}

Outcome e_zalaut::run() {
    host::Files& files = runtime().files;
    const expr::Variables& settings = runtime().variables;

    const std::string key = text::trim(settings.text("e_zaut"));
    if (key.empty()) return misconfigured("Nemáte nadefinovanú konfiguráciu automatického zálohovania,");
    if (!find_company(key))
        return misconfigured("Chýba zoznam firiem alebo vybraná firma sa nenachádza v zozname firiem,");

    const std::string source = host::path::join(files.current_directory(), key);
    // This and `source` take the starting directory, so both must come before the change below.
    // Files of the installation are then still found through the search path.
    files.search_path = {files.current_directory()};
    if (!attempt([&] { files.change_directory(source); }))
        return misconfigured("Zdrojový adresár nie je správne nadefinovaný,");

    engine_.cadrdata = source;
    engine_.cadrzaloha = target_for(key);
    engine_.lcipak = settings.flag("e_zpak");
    engine_.cmenocab = text::lower(key);
    return zalohuj() ? Outcome::complete : Outcome::failed;
}

bool e_zalaut::find_company(const std::string& key) {
    const std::optional<db::Row> company = listed_company(runtime(), key);
    runtime().variables.set("druc", company && company->trimmed("druh") == "J" ? "J" : "P");
    frame::oapp(runtime()).lsql = false;
    // A company on SQL Server that cannot be reached counts as not found, and `run` reports it as
    // a fault of configuration.
    return company && (company->integer("nsql") != on_sql_server || connect(*company));
}

bool e_zalaut::connect(const db::Row& company) {
    expr::Variables& variables = runtime().variables;
    cdatabase_ = company.trimmed("adresar");
    lsqlbackup_ = variables.flag("e_zsql");
    const int handle = frame::sql_pripoj(runtime(), company.trimmed("sqlserver"), cdatabase_,
                                         company.trimmed("sqluser"), company.trimmed("sqlpass"));
    variables.set("nsqlhandle", handle);
    variables.set("lgnowait", true);
    frame::oapp(runtime()).lsql = handle > 0;
    return handle > 0;
}

std::string e_zalaut::target_for(const std::string& key) const {
    const expr::Variables& settings = runtime().variables;
    // Drive "D", folder "ZALOHY" and key "ABC" with rotation by day give "D:\ZALOHY\ABC.05" on the
    // 5th. A backup made by the server goes to "D:\ZALOHY\ABC_BSQL" and does not rotate.
    return fmt::format(
        "{}:\\{}\\{}{}", text::left(settings.text("e_zdisk"), 1), text::trim(settings.text("e_zadr")), key,
        lsqlbackup_ ? "_BSQL" : rotation_suffix(settings.number("e_zozn"), runtime().clock.today()));
}

bool e_zalaut::zalohuj() {
    using namespace std::chrono_literals;
    db::Session& session = runtime().session();
    session.close_tables();
    session.hide_deleted = true;

    // `lsqlbackup_` is set only in `connect`, and `run` stops when that fails, so a connection was
    // made before it is used here. For a company without SQL Server the flag stays false, whatever
    // `e_zsql` says.
    const bool complete = lsqlbackup_ ? suite::sqlzaloha(runtime(), *frame::company_connection(runtime()),
                                                         engine_.cadrzaloha, cdatabase_)
                                      : engine_.zalohadat();
    if (complete) runtime().dialogs.wait_notice("Zálohovanie bolo ukončené...", 2s);
    session.close_all();
    return complete;
}

Outcome e_zalaut::misconfigured(std::string_view fault) const {
    runtime().dialogs.message(fmt::format("{}\r\nspustite Administráciu systému a nastavte !", fault),
                              host::box::error, "VIRMO - automatické zálohovanie");
    return Outcome::misconfigured;
}

}  // namespace virmo::qrabvol
