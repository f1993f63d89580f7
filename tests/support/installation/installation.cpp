/*
 * Builds an installation on scratch drives and the workstations that run in it. `prepared` sets
 * the machine facts while a workstation is being constructed, and `enter` then puts the
 * application object and the session into a company. `at_company` joins the steps: it installs the
 * company when its directory is absent and returns a workstation that has entered it.
 */
#include "support/installation/installation.h"

#include "companydata/o_instalaciafirmy.h"
#include "frame/directories.h"
#include "platform/host/machine_facts.h"

namespace virmo::test {

namespace {

// Runs in the initializer of `oapp`, when the `Workstation` base is complete and the application
// object does not exist yet.
runtime::Runtime& prepared(Workstation& pc, const std::string& computer,
                           const AppWorkstation::Preparation& prepare) {
    auto& facts = pc.runtime.service<host::MachineFacts>();
    facts.user_name = "kancelaria";
    facts.computer_name = computer;
    facts.default_printer.clear();
    facts.temporary_directory = pc.files.native("C:\\TEMP");
    facts.system_directory = pc.files.native("C:\\WINDOWS\\SYSTEM32");
    facts.oem_code_page = 852;

    // Comes after the facts above, so that a caller may replace any of them.
    if (prepare) prepare(pc);
    return pc.runtime;
}

}  // namespace

AppWorkstation::AppWorkstation(const Drives& drives, std::string program, const std::string& computer,
                               const Preparation& prepare, const std::optional<Company>& company)
    : Workstation(drives, std::move(program)), oapp(prepared(*this, computer, prepare)) {
    if (company) enter(*company);
}

void AppWorkstation::enter(const Company& company) {
    session.close_all();
    files.change_directory(frame::in_installation(runtime, company.key));
    oapp.cusername = oapp.cuserloginname = "jana";
    oapp.cuzivatel = "Jana Nováková";
    oapp.ctypapl = "U";
    oapp.caktdbc = "UCTY";
    oapp.caktfirma = company.key;
    // Read back after the change of directory, so it is the company's directory and not the
    // installation's.
    oapp.caktadr = files.current_directory();

    variables.set("druc", company.kind);
    variables.set("lpodv", !oapp.is_single_entry());
    variables.set("ljedn", oapp.is_single_entry());
    oapp.setfirma(frame::CompanySetup::without_session_record);
    oapp.deklarpublic("ucetini");

    session.close_all();
    session.select_none();
    session.hide_deleted = true;
}

Installation::Installation(Scratch::Place place) : drives(place) {
    // This machine goes at the end of the constructor; the directories stay on the drives, where
    // the facts set in `prepared` name them.
    const Machine machine(drives);
    machine.files.make_directory("C:\\TEMP");
    machine.files.make_directory("C:\\WINDOWS\\SYSTEM32");
}

AppWorkstation Installation::workstation(std::string program, const AppWorkstation::Preparation& prepare) {
    return {drives, std::move(program), next_computer(), prepare};
}

AppWorkstation Installation::at_company(const Company& company, std::string program) {
    // Only the directory is looked for, so a later call with the same key and another kind does
    // not install it anew.
    if (!Machine(drives).files.is_directory(company.key)) add_company(company);
    return {drives, std::move(program), next_computer(), {}, company};
}

void Installation::add_company(const Company& company) {
    Workstation administrator(drives, "VIRMO");
    runtime::Runtime& runtime = administrator.runtime;
    runtime.variables.set("e_cesta", runtime.files.current_directory());

    frame::nacitajzoznam(runtime).append({{"adresar", company.key}, {"druh", company.kind}, {"dph", true}});
    frame::zapiszoznam(runtime);

    companydata::o_instalaciafirmy installer(runtime);
    installer.ljedno = company.kind == "J";
    if (!installer.instaluj(company.key))
        fail(Errc::write_failed, "Company {} was not installed", company.key);
}

}  // namespace virmo::test
