/*
 * Sets up a company whose data are in a database on the server, and logs workstations in to it.
 * The constructor has the database made by the SQL engine or by the installer, then adds the
 * company's directory and its row in the list. Its own administrator workstation and connection
 * stay for the queries of the test.
 */
#include "support/server_company/server_company.h"

#include <fmt/ranges.h>

#include "companydata/o_instalaciafirmy.h"
#include "frame/company_list.h"
#include "frame/directories.h"
#include "suite/server_origin.h"
#include "suite/sql_engine.h"

namespace virmo::test {

// The members are set up in the order of their declaration: `make_database` needs `server` and
// `company`, and the handle needs the database. In the body the bare name `company` is the
// parameter, which has been moved from, hence `this->company`.
ServerCompany::ServerCompany(Installation& installation, Company company, std::string_view modules,
                             Maker maker)
    : company(std::move(company)),
      database(make_database(installation, maker)),
      administrator_(installation.drives, "VIRMO"),
      handle_(administrator_.runtime.service<odbc::Connections>().open(server.login(this->company.key))) {
    runtime::Runtime& runtime = administrator_.runtime;
    // The installer has already made its tables in `make_database`, so only the engine's way needs
    // this step.
    if (maker == Maker::sql_engine && !suite::sql_prikaz_proc(runtime, handle_).skontroluj_mdf(modules)) {
        fail(Errc::connection, "The tables were not made: {}", administrator_.dialogs.lines.back());
    }

    const odbc::Login login = server.login();
    runtime.variables.set("e_cesta", runtime.files.current_directory());
    if (!runtime.files.is_directory(this->company.key)) runtime.files.make_directory(this->company.key);
    frame::nacitajzoznam(runtime).append({{"adresar", this->company.key},
                                          {"druh", this->company.kind},
                                          {"nsql", 2},
                                          {"sqlserver", login.server},
                                          {"sqluser", login.user},
                                          {"sqlpass", login.password}});
    frame::zapiszoznam(runtime);
}

odbc::Connection& ServerCompany::make_database(Installation& installation, Maker maker) {
    if (maker == Maker::sql_engine) return server.create_database(company.key);

    // Named before it exists, so that the server drops it after the test.
    server.login(company.key);
    AppWorkstation administration = installation.workstation("VIRMO");
    const odbc::Login login = server.login();
    // The installer takes the server and the account from the workstation, so they are set before
    // it runs.
    administration.oapp.sql_client = login.driver;
    administration.oapp.sqlserver = login.server;
    administration.oapp.sqluser = login.user;
    administration.oapp.sqlpassword = login.password;
    companydata::o_instalaciafirmy installer(administration.runtime);
    if (!installer.instalsql(frame::in_installation(administration.runtime, company.key))) {
        fail(Errc::connection, "The company was not installed: {}",
             fmt::join(administration.dialogs.texts(), "; "));
    }
    return server.connect(company.key);
}

void ServerCompany::enter(AppWorkstation& pc) {
    const odbc::Login login = server.login(company.key);
    pc.oapp.lsql = true;
    pc.oapp.sql_client = login.driver;
    pc.oapp.sqlserver = login.server;
    pc.oapp.sqldatabaza = login.database;
    pc.oapp.sqluser = login.user;
    pc.oapp.sqlpassword = login.password;
    // Two separate connections to the same database, both open before the workstation enters the
    // company.
    pc.oapp.sqlhndl = pc.runtime.service<odbc::Connections>().open(login);
    pc.oapp.sqlhndl2 = pc.runtime.service<odbc::Connections>().open(login);
    pc.enter(company);
}

std::vector<std::string> ServerCompany::lines(const std::string& select) {
    // The cursor lives until the end of this statement, so its rows are read before it goes.
    return lines_of(
        *suite::open_server_cursor(administrator_.runtime, {.handle = handle_, .select = select}));
}

}  // namespace virmo::test
