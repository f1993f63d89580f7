/*
 * Fills the cursor appl with rows for program files, and checks what the survey puts there from
 * the module list, the files on disk and a list published by FTP. A test sets up those sources
 * before it calls zistiverzie; filled then picks the rows in which a given field received a value.
 * The FTP server is a local one, reached by mapping a host name to its port.
 */
#include "backup/overzie.h"

#include <gmock/gmock.h>

#include "support/installation/installation.h"
#include "support/program_file.h"
#include "support/servers/servers.h"

namespace virmo::backup {
namespace {

using namespace testing;

struct Survey : Test {
    Survey() { survey.cadresar = "C:\\VIRMO"; }

    // Each row gives the mark, description and program in the cursor's field order; call it before
    // zistiverzie, so that the survey finds the cursor.
    void list_modules(const std::vector<std::vector<Value>>& rows) {
        db::Cursor& modules = pc.session.create_cursor(
            "e_zozapl", db::parse_fields("oznacenie C(1), popis C(40), stprogram C(20)"));
        for (const auto& row : rows) modules.append_values(row);
    }
    void serve(const test::FtpServer& server) {
        pc.variables.set("e_updftp", "ftp.example");
        pc.network.ports[{"ftp.example", 21}] = server.port();
    }
    /// Of the rows in which the first of these fields is filled.
    std::vector<std::string> filled(const std::string& first, const std::string& others) {
        return test::lines_of(pc.session["appl"], first + ',' + others,
                              db::where_holds("NOT EMPTY(" + first + ")"));
    }

    // Each member is built from the one above it, so this order of declaration must stay.
    test::Installation installation;
    test::AppWorkstation pc = installation.workstation();
    overzie survey{pc.runtime};
};

TEST_F(Survey, ListsModulesWithTheirReportsAndThenTheCommonPrograms) {
    list_modules({{"U", "Účtovníctvo", "ucto.exe"},
                  {"K", "Kasa", "kasa.exe"},
                  {"S", "Sklad", ""},
                  {"D", "Doprava", "dop.exe"}});
    survey.lftp = false;

    EXPECT_TRUE(survey.zistiverzie());

    std::vector<std::string> rows = test::lines_of(pc.session["appl"], "appl,ozn,subor");
    EXPECT_THAT(rows, SizeIs(13));
    rows.resize(4);
    // S names no program and gets no row, and K gets none here although it names one; U gets a
    // second row for its reports.
    EXPECT_THAT(rows, ElementsAre("Účtovníctvo|U|ucto.exe", "Účtovníctvo - zostavy|U|UKVAL.APP",
                                  "Doprava|D|dop.exe", "Tlačivá faktúr|Y|FKVAL.APP"));
    EXPECT_THAT(test::lines_of(pc.session["appl"], "subor", db::where("ukaz", true)),
                ElementsAre("ucto.exe", "dop.exe", "QRABVOL.EXE", "QRABDEN.EXE"));
}

TEST_F(Survey, ListsEachProgramOfTheSuiteOnce) {
    survey.lftp = false;
    survey.zistiverzie();

    const std::vector<std::string> files = test::lines_of(pc.session["appl"], "subor");
    EXPECT_THAT(files, Contains("SKLAD.EXE"));
    EXPECT_THAT(files, Each(Truly([&](const auto& file) { return std::ranges::count(files, file) == 1; })));
}

TEST_F(Survey, ReadsInstalledVersionsAndTouchesNoNetworkWithoutAServer) {
    pc.files.write("qrabvol.exe", test::program_file({.file_version = "5.0.1234"}));
    pc.files.write("qrabden.exe", test::program_file({.file_version = "5.0.1"}));
    pc.files.write("fkval.app", test::program_file({.file_version = "5.0.1234"}));

    EXPECT_TRUE(survey.zistiverzie());

    EXPECT_THAT(filled("isize", "subor,iverzia"),
                ElementsAre("1024|FKVAL.APP|", "1024|QRABVOL.EXE|5.0.1.2", "1024|QRABDEN.EXE|"));
    EXPECT_THAT(pc.network.calls, IsEmpty());
}

TEST_F(Survey, MergesThePublishedList) {
    const test::FtpServer server;
    serve(server);
    // Same name without the extension: its line for qrabden must not turn up among the results.
    server.put("www/ver38/text", "qrabden_1.cab;1.1.2001;0.0.0.1;1\r\n");
    server.put("www/ver38/text.txt",
               "virmopak.exe;01.02.2025;;5000000\r\n"
               "\"qrabvol_1.cab\";\"12.03.2025\";\"5.0.1.2 beta\";\"1234\"\r\n"
               "qrabvol_1.cab;13.03.2025;5.0.1.3;1\r\n"
               "fkval_1.cab;someday;;77\r\n"
               "kolbrin.app.zip;2.3.24\r\n"
               "vmimages_1.cab;1.1.2025;;99999999999\r\n");
    list_modules({{"E", "Virmo", "virmo.exe"}});

    EXPECT_TRUE(survey.zistiverzie());

    EXPECT_THAT(filled("wsize", "subor,wverzia,wdatum"),
                ElementsAre("5000000|virmo.exe||2025-02-01", "77|FKVAL.APP||",
                            "1234|QRABVOL.EXE|5.0.1.2|2025-03-12"));
    EXPECT_THAT(filled("wdatum", "subor"),
                IsSupersetOf({"2025-01-01|VMIMAGES.APP", "2024-03-02|KOLBRIN.APP"}));
    EXPECT_THAT(server.tree(), SizeIs(2));
    EXPECT_THAT(pc.dialogs.messages, IsEmpty());
}

TEST_F(Survey, ListLeftByAnEarlierSurveyIsNotTakenForANewOne) {
    const test::FtpServer server;
    serve(server);
    server.put("www/ver38/other.txt", "");
    pc.files.write("C:\\TEMP\\text.txt", "qrabvol_1.cab;12.03.2025;5.0.1.2;1234\r\n");

    EXPECT_FALSE(survey.ftpverzie());
    // A refused login is no failure of the survey: it returns true with wsize empty and no
    // message.
    pc.variables.set("e_updpass", "wrong");
    EXPECT_TRUE(survey.zistiverzie());

    EXPECT_THAT(filled("wsize", "subor"), IsEmpty());
    EXPECT_THAT(pc.dialogs.messages, IsEmpty());
}

}  // namespace
}  // namespace virmo::backup
