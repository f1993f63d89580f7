#include "support/server_company/server_company.h"

#include "frame/company_list.h"
#include "suite/server_origin.h"
#include "suite/sql_engine.h"

namespace virmo::test {

ServerCompany::ServerCompany(Installation& installation, Company company, std::string_view modules)
    : company(std::move(company)),
      administrator_(installation.drives, "VIRMO"),
      handle_(administrator_.runtime.service<odbc::Connections>().open(server.login(this->company.key))) {
    runtime::Runtime& runtime = administrator_.runtime;
    if (!suite::sql_prikaz_proc(runtime, handle_).skontroluj_mdf(modules)) {
        fail(Errc::connection, "The tables were not made: {}", administrator_.dialogs.lines.back());
    }

    const odbc::Login login = server.login();
    runtime.variables.set("e_cesta", runtime.files.current_directory());
    runtime.files.make_directory(this->company.key);
    frame::nacitajzoznam(runtime).append({{"adresar", this->company.key},
                                          {"druh", this->company.kind},
                                          {"nsql", 2},
                                          {"sqlserver", login.server},
                                          {"sqluser", login.user},
                                          {"sqlpass", login.password}});
    frame::zapiszoznam(runtime);
}

void ServerCompany::enter(AppWorkstation& pc) {
    const odbc::Login login = server.login(company.key);
    pc.oapp.lsql = true;
    pc.oapp.sql_client = login.driver;
    pc.oapp.sqlserver = login.server;
    pc.oapp.sqldatabaza = login.database;
    pc.oapp.sqluser = login.user;
    pc.oapp.sqlpassword = login.password;
    pc.oapp.sqlhndl = pc.runtime.service<odbc::Connections>().open(login);
    pc.oapp.sqlhndl2 = pc.runtime.service<odbc::Connections>().open(login);
    pc.enter(company);
}

std::vector<std::string> ServerCompany::lines(const std::string& select) {
    return lines_of(
        *suite::open_server_cursor(administrator_.runtime, {.handle = handle_, .select = select}));
}

}  // namespace virmo::test
