/*
 * Backs up a company whose tables are on an SQL server and checks what arrives on drive D. The
 * fixture adds one partner to the server's database; start writes the settings and runs the
 * program as a separate process. The tests marked NEEDS_SIMULATED_SERVER go on to inspect the
 * server, make it fail or change its login.
 */
#include "support/server_company/server_company.h"

#include <gmock/gmock.h>

#include "backup/marker.h"
#include "support/automatic_backup.h"

namespace virmo::qrabvol {
namespace {

using namespace testing;

struct ServerProgram : Test {
    ServerProgram() {
        // The quote, bracket, semicolon and comment sign must travel as plain data; pasted into a
        // statement they would end the string early.
        company.database.execute("INSERT INTO partner (partner, nazov, dlh, poznamka) VALUES (?, ?, ?, ?)",
                                 {"0001", "Mráz'); [x] --", -12.5_d, "žĺtok"});
    }

    test::Outcome start(const std::string& setting = "e_zsql = .F.") {
        // The key contains an apostrophe, so it stands in double quotes; in single ones the value
        // would end after the O.
        test::write_settings(installation.drives, {"e_zaut = \"" + key + '"', "e_zdisk = 'D'", setting});
        return test::run(test::unattended(QRABVOL_PATH, installation.drives));
    }
    bool has_marker() { return backup::read_marker(pc.files, backup::marker_in(target)).has_value(); }

    // key comes before target and company because both are initialised from it.
    const std::string key = "O'Hara];[x}";
    const std::string target = "D:\\ZALOHA\\" + key;
    test::Installation installation;
    test::ServerCompany company{installation, {.key = key}};
    test::Workstation pc{installation.drives};
};

TEST_F(ServerProgram, CopiesTheTablesOverTheConnection) {
    EXPECT_THAT(start(), FieldsAre(0, "", "Zálohovanie bolo ukončené...\n"));

    EXPECT_TRUE(has_marker());
    EXPECT_THAT(
        test::lines_of(*pc.session.open_private(target + "\\partner"), "nazov, dlh, poznamka, caszmeny"),
        ElementsAre("Mráz'); [x] --|-12.50|žĺtok|"));
    EXPECT_EQ(
        test::python("import sys, dbfread; print([(r['NAZOV'], r['DLH']) for r in dbfread.DBF(sys.argv[1])])",
                     {pc.files.native(target + "\\partner.dbf")}),
        "[(\"Mráz'); [x] --\", -12.5)]\n");
}

TEST_F(ServerProgram, LetsTheServerBackUpAndSaysWhyItDidNot) {
    NEEDS_SIMULATED_SERVER();
    // One argument carries two settings, parted by the line break. Rotation 2 is on, yet the
    // directory expected below has no weekday suffix.
    EXPECT_EQ(start("e_zsql = .T.\r\ne_zozn = 2").status, 0);
    EXPECT_THAT(company.server.backups(), ElementsAre(target + "_BSQL\t" + key));
    EXPECT_TRUE(pc.files.is_directory(target + "_BSQL"));

    company.server.refuse("sqlzaloha");
    EXPECT_THAT(start("e_zsql = .T."), FieldsAre(1, "", EndsWith("The permission was denied.\n")));
}

TEST_F(ServerProgram, NoFailureOfTheServerPassesForAMissingTable) {
    NEEDS_SIMULATED_SERVER();
    using Fault = void (test::SqlServer::*)(const std::string&, int);
    const std::pair<Fault, const char*> faults[] = {
        {&test::SqlServer::drop_connection_at, "name = ? -- PARTNER"},
        {&test::SqlServer::refuse, "name = ? -- PARTNER"},
        {&test::SqlServer::refuse, "from [PARTNER]"},
        {&test::SqlServer::drop_connection_in_fetch, "from [PARTNER]"}};
    // A local table of the same name but with another field lies in the company's directory, so a
    // run that turned to it after a server fault would not go unnoticed.
    pc.session.create_table(key + "\\partner", db::parse_fields("stara L"));

    for (const auto& [fault, statement] : faults) {
        company.server.clear_faults();
        // The good run leaves a marker behind, so its absence after the fault shows that the
        // failing run removed it.
        ASSERT_EQ(start().status, 0);

        (company.server.*fault)(statement, 0);
        EXPECT_THAT(start(), FieldsAre(1, "", HasSubstr("Connectivity error"))) << statement;
        EXPECT_FALSE(has_marker()) << statement;
    }
}

TEST_F(ServerProgram, RefusedLoginIsAFaultOfTheConfiguration) {
    NEEDS_SIMULATED_SERVER();
    const odbc::Login login = company.server.login();
    // Changes the login on the server's side, so the password the program uses no longer fits.
    // That counts as a configuration fault with status 2, unlike the lost connections above with
    // status 1, and the message must not reveal the password.
    test::write_file(login.server + "/login", "virmo\niné heslo");

    EXPECT_THAT(start(), FieldsAre(2, "",
                                   AllOf(HasSubstr("Chyba pripojenia na vzdialený SQL server..."),
                                         HasSubstr("Chýba zoznam firiem"), Not(HasSubstr(login.password)))));
}

}  // namespace
}  // namespace virmo::qrabvol
