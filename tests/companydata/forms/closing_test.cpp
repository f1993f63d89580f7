/*
 * Runs the closing form against a company on a test workstation and checks the archive, the
 * dialogs and the flags that it leaves. Its subclass replaces the last steps, uzavapl and
 * vmshutdown, with recorders, so a closing can finish inside the test program. Dialog answers are
 * queued before each run that asks something. The last test closes a company on a database server,
 * whose archive is a database.
 */
#include <thread>
#include "companydata/company_fixture.h"
#include "companydata/forms/frm_uzav.h"

#include "support/process.h"
#include "support/qt/desk.h"
#include "support/server_company/server_company.h"

namespace virmo::companydata {
namespace {

using host::Button;
using testing::StartsWith;

// The fields and the program are set before start(), so the form starts with them in place. The
// lambda keeps this, so the object must stay where it was built while the runtime can still call
// vmshutdown.
struct AccountingClosing : test::WithQt, frm_uzav {
    explicit AccountingClosing(test::AppWorkstation& pc) : frm_uzav(pc.runtime) {
        capl = o_instal.cktoreapl = "U";
        cmesrok = "2412";
        pc.runtime.define_program("vmshutdown", [this](Arguments) { return shut_down = true; });
        start();
    }

    bool uzavapl() override { return closed = true; }

    bool closed = false;
    bool shut_down = false;
};

class Closing : public AtCompany {
protected:
    static constexpr const char* archive = "C:\\VIRMO\\FIRMA\\ARCHIV\\UCT2412";
    AccountingClosing form{pc};
};

TEST_F(Closing, LeavesAnArchiveEqualToTheCompanyAndEndsTheProgram) {
    table("zakazka")->change_field({"stredisko", db::FieldType::character, 7});
    // The value fills all seven characters, so an archive column left narrower would cut it and
    // the row comparison would fail.
    table("zakazka")->append({{"zakazka", "Z"}, {"stredisko", "1234567"}});
    pc.files.write("FIRMA.INI", "f_nazov = 'Firma'\r\n");
    test::screenshot(form, "frm_uzav");
    pc.dialogs.answers = {Button::yes};

    test::click(form, "Uzavrieť");

    EXPECT_TRUE(form.closed && form.shut_down);
    EXPECT_THAT(pc.dialogs.texts(),
                ElementsAre(StartsWith("POZOR !"), StartsWith("Uzávierka bola uskutočnená...\r\n")));
    // dabacis is taken out because its rows need not match, and the erase also proves that it was
    // archived. The superset matcher allows for company tables that the archive lacks.
    auto archived = all_rows(archive);
    ASSERT_EQ(archived.erase("dabacis.dbf"), 1U);
    EXPECT_EQ(archived["pdennik.dbf"].size(), 2U);
    EXPECT_THAT(all_rows(), testing::IsSupersetOf(archived));
    EXPECT_EQ(pc.files.read(host::path::join(archive, "firma.ini")), "f_nazov = 'Firma'\r\n");
    EXPECT_NE(pc.session.find_container("ucty"), nullptr);
}

TEST_F(Closing, AgainIntoTheSameArchiveReplacesWhatItHeld) {
    pc.dialogs.answers = {Button::yes};
    ASSERT_TRUE(form.run());
    table("pdennik")->append({{"pdoklad", "OF1"}, {"ucet", "343"}, {"primkey", 11}});
    // The second run also asks about the existing archive, so it needs two answers where the first
    // needed one.
    pc.dialogs.answers = {Button::yes, Button::yes};

    ASSERT_TRUE(form.run());

    EXPECT_THAT(pc.dialogs.texts(), testing::Contains(StartsWith("Archívny adresár už existuje !!!")));
    EXPECT_EQ(all_rows(archive)["pdennik.dbf"], all_rows()["pdennik.dbf"]);
}

TEST_F(Closing, IsRefusedWhileAnotherProgramHasTheRegisterOpen) {
    const char* opened = "C:\\VIRMO\\doklady_otvorene";
    const test::Child colleague([&] {
        auto elsewhere = installation.at_company();
        elsewhere.open("doklady");
        // The marker is written after the table is opened, so once it is seen the other process
        // already holds doklady.
        elsewhere.files.write(opened, "");
        std::this_thread::sleep_for(std::chrono::minutes(5));
    });
    // 1000 waits of 10 ms give the other process about ten seconds.
    for (int wait = 0; wait < 1000 && !pc.files.is_file(opened); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(pc.files.is_file(opened));

    EXPECT_FALSE(form.run());

    EXPECT_THAT(pc.dialogs.texts(), ElementsAre(StartsWith("Uzávierka sa nemôže uskutočniť")));
    EXPECT_FALSE(pc.files.is_directory(archive));
}

TEST_F(Closing, StopsWhenAnEarlierArchiveIsToStay) {
    pc.files.make_directory(archive);
    pc.dialogs.answers = {Button::yes, Button::no};

    EXPECT_FALSE(form.run());

    EXPECT_THAT(pc.dialogs.texts().back(), StartsWith("Chyba pri vytváraní archívu"));
    EXPECT_FALSE(form.closed || form.shut_down || form.retval);
}

TEST(ServerClosing, CopiesTheModuleIntoTheArchiveDatabaseOfTheYear) {
    test::Installation installation;
    test::ServerCompany company(installation);
    auto pc = installation.workstation();
    company.enter(pc);
    const odbc::Login archive = company.server.login("FIRMA_U24");
    pc.open("doklady").append({{"pdoklad", "OF1"}});
    AccountingClosing form(pc);
    pc.dialogs.answers = {Button::yes};

    ASSERT_TRUE(form.run()) << testing::PrintToString(pc.dialogs.texts())
                            << testing::PrintToString(pc.dialogs.lines);

    EXPECT_EQ(odbc::Connection(archive).scalar("SELECT COUNT(*) FROM doklady"), Value(1));
    EXPECT_EQ(form.o_instal.sqlhndl, pc.oapp.sqlhndl);
}

}  // namespace
}  // namespace virmo::companydata
