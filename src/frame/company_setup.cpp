// Entering and leaving a company, and its accounting period.

#include "frame/code_widths.h"
#include "frame/directories.h"
#include "frame/helpers.h"
#include "frame/opendbf.h"
#include "frame/settings_definition.h"
#include "frame/startapp.h"

namespace virmo::frame {

namespace {

void declare_company_settings(startapp& app) {
    for (Setting& setting :
         read_served_definition(app.runtime(), "firmaini").value_or(std::vector<Setting>())) {
        if (setting.typ != 'N' && setting.typ != 'L') setting.typ = 'C';
        setting.declare(app.runtime());
    }
    app.nacitini("FIRMA");
    app.runtime().variables.set("f_typpr", "V");
}

void fill_iban(runtime::Runtime& runtime) {
    expr::Variables& variables = runtime.variables;
    const std::string account = variables.text("f_ucet1");
    const std::string bank_code = variables.text("f_kod1");
    if (!text::is_blank(variables.text("f_iban1")) || text::is_blank(account)) return;

    const std::string iban = e_convucettoiban(runtime, account, bank_code);
    // Four digits without a bank code are taken for one, and give a BIC.
    if (text::contains(text::trim(iban), " ")) variables.set("f_iban1", iban);
}

/// The row of `u_uctobd` for that year, or else for today.
std::optional<db::Row> find_period(runtime::Runtime& runtime, std::optional<int> year) {
    db::Cursor* periods = opendbf(runtime, "u_uctobd");
    const Date today = runtime.clock.today();
    const auto is_sought = [&](const db::Row& row) {
        return year ? Decimal::leading(row.text("rok")) == *year
                    : row.date("zac_uo") <= today && today <= row.date("kon_uo");
    };
    if (periods == nullptr || !periods->find(db::where(is_sought))) return std::nullopt;
    return periods->row();
}

}  // namespace

void startapp::setfirma(CompanySetup extent) {
    declare_company_settings(*this);
    if (extent == CompanySetup::settings_only) return;

    if (extent == CompanySetup::whole) prihlasuser();
    fill_iban(runtime_);
    measure_code_widths(*this);
}

void startapp::uobd_zackon(std::optional<int> c_rok) {
    const Date today = runtime_.clock.today();
    ducto_zac = Date(c_rok.value_or(today.year()), 1, 1);
    ducto_kon = Date(ducto_zac.year(), 12, 31);

    const bool has_periods = !is_single_entry() && !runtime_.program_name.starts_with("VIRMO");
    if (const std::optional<db::Row> period = has_periods ? find_period(runtime_, c_rok) : std::nullopt) {
        ducto_zac = period->date("zac_uo");
        ducto_kon = period->date("kon_uo");
    }

    runtime_.variables.set("zac_ob", ducto_zac);
    runtime_.variables.set("kon_ob", has_periods ? std::max(today, ducto_zac) : today);
    runtime_.variables.set("e_rok", c_rok.value_or(ducto_kon.year()));
}

void startapp::zavrifirmu() {
    // Whichever of these fails, the session is logged off.
    if (is_application("TORK")) runtime_.guarded([&] { run_if_defined("m_shutdown"); });
    runtime_.guarded([&] { runtime_.session().close_all(); });
    runtime_.screen.menu_bar = runtime::Menu();
    runtime_.guarded([&] { runtime_.files.change_directory(in_installation(runtime_, "")); });
    odhlasuser();
}

}  // namespace virmo::frame
