#include "frame/forms/admission.h"

#include <algorithm>

#include "frame/company_list.h"
#include "frame/directories.h"
#include "frame/helpers.h"
#include "frame/sql_helpers.h"
#include "frame/users.h"
#include "platform/odbc/connections.h"
#include "suite/vmtabini.h"

namespace virmo::frame {
namespace {

constexpr int on_sql_server = 2;

const db::Row* find_named(const std::vector<db::Row>& rows, std::string_view field, std::string_view name) {
    const auto found = std::ranges::find_if(rows, [&](const db::Row& row) {
        return text::equal_ignoring_case(row.trimmed(field), text::trim_view(name));
    });
    return found == rows.end() || text::is_blank(name) ? nullptr : &*found;
}

}  // namespace

Admission::Admission(startapp& app, std::string_view application, bool lencrypt)
    : app_(app), runtime_(app.runtime()) {
    // The passwords must not be left in a cursor that any expression can read.
    runtime::PrivateSession lists(runtime_);
    const runtime::SessionGuard in_session(runtime_, lists);

    take_module(application);
    users_ = nacitajuser(runtime_, lencrypt, app.ctypapl).collect(db::without_deleted());
    companies_ = nacitajzoznam(runtime_).collect(db::without_deleted());
}

void Admission::take_module(std::string_view application) {
    if (app_.ctypapl.empty() && app_.is_application("VIRMO")) app_.ctypapl = "A";

    const db::Where sought = app_.ctypapl.empty() ? db::where("upper(aplikacia)", text::upper(application))
                                                  : db::where("oznacenie", app_.ctypapl);
    db::Cursor* modules = suite::vmtabini(runtime_, "e_zozapl");
    if (modules != nullptr && modules->find(sought)) {
        app_.ctypapl = modules->trimmed("oznacenie");
        if (app_.caktdbc.empty()) app_.caktdbc = modules->trimmed("dbc");
    }
    if (text::is_blank(app_.ctypapl)) {
        fail(Errc::unknown_name, "The module table e_zozapl has no application {}", application);
    }
}

const db::Row* Admission::company(std::string_view key) const {
    return find_named(companies_, "adresar", key);
}

const db::Row* Admission::identify(std::string_view name, std::string_view password) const {
    const db::Row* user = find_named(users_, "username", name);
    return user != nullptr && user->trimmed("heslo") == text::trim_view(password) ? user : nullptr;
}

bool Admission::may_enter(const db::Row& user, const db::Row& company) {
    const std::vector<std::string> listed = text::list_items(company.text("uzivatelia"));
    return listed.empty() || std::ranges::any_of(listed, [&](const std::string& name) {
               return text::equal_ignoring_case(name, user.trimmed("username")) ||
                      text::equal_ignoring_case(name, user.trimmed("meno"));
           });
}

void Admission::take_user(const db::Row& user) {
    app_.cusername = app_.cuserloginname = user.trimmed("username");
    app_.cuzivatel = user.trimmed("meno");
    app_.cuserinicname = user.trimmed("id_technik");
    app_.cpristprava = user.trimmed("pristup");
    app_.caplpravo = user.trimmed("cpristapl");
    app_.cuseremail = user.trimmed("e_mail");
    app_.cusertelefon = user.trimmed("telefon");
    app_.lusertermsc = user.flag("termsrv");
    if (!user.trimmed("jazyk").empty()) runtime_.variables.set("e_jazyk", user.text("jazyk"));
}

bool Admission::enter(const db::Row& company) {
    const std::string key = company.trimmed("adresar");
    const std::string directory = in_installation(runtime_, key);
    if (!host::path::is_bare_name(key) || !runtime_.files.is_directory(directory)) {
        vmmessagebox(runtime_, "Adresár firmy sa nenašiel: " + directory, host::box::error, "Prihlásenie");
        return false;
    }
    if (!connect(company)) return false;

    runtime_.files.change_directory(directory);
    app_.caktfirma = key;
    app_.caktadr = runtime_.files.current_directory();
    app_.cmenofirmy = company.trimmed("firma");
    app_.ccaption = fmt::format("{} - {}", app_.caktappl, app_.cmenofirmy.empty() ? key : app_.cmenofirmy);
    runtime_.screen.caption = app_.ccaption;

    runtime_.variables.set("druc", company.trimmed("druh") == "J" ? "J" : "P");
    runtime_.variables.set("strd", company.flag("stredisko"));
    runtime_.variables.set("zak", company.flag("zakazka"));
    runtime_.variables.set("ldph", company.flag("dph"));
    app_.setfirma();
    app_.uobd_zackon();
    return true;
}

bool Admission::connect(const db::Row& company) {
    auto& connections = runtime_.service<odbc::Connections>();
    connections.close(std::exchange(app_.sqlhndl, 0));
    connections.close(std::exchange(app_.sqlhndl2, 0));
    app_.lsql = false;
    if (company.integer("nsql") != on_sql_server) return true;

    app_.sqlserver = company.trimmed("sqlserver");
    app_.sqldatabaza = company.trimmed("adresar");
    app_.sqluser = company.trimmed("sqluser");
    app_.sqlpassword = company.trimmed("sqlpass");

    // The first connection carries the cursors; numbering, keys and the history ask over the second.
    const auto open = [this] {
        return sql_pripoj(runtime_, app_.sqlserver, app_.sqldatabaza, app_.sqluser, app_.sqlpassword);
    };
    const int first = open();
    const int second = first > 0 ? open() : first;
    if (second <= 0) {
        connections.close(first);
        return false;
    }
    app_.sqlhndl = first;
    app_.sqlhndl2 = second;
    app_.lsql = true;
    return true;
}

}  // namespace virmo::frame
