/*
 * Runs the application object's log-in, right-click menu, company set-up and accounting period
 * inside a test installation. The log-in tests replace the start programs, the menus and the
 * log-in form by stubs, call login(), and then check which stubs ran, in what order, and what
 * state was left behind. The company tests begin at a workstation that is already in a company and
 * call setfirma and uobd_zackon, whose results land in public variables and in fields of oapp, so
 * calls within one test build on each other.
 */
#include <gmock/gmock.h>

#include "support/installation/installation.h"

namespace virmo::frame {
namespace {

using namespace testing;
using test::AppWorkstation;

/// An application whose outside pieces only note that they ran.
class LogIn : public Test {
protected:
    // Registers the stubs on the given workstation and hands back the result of login(). The stubs
    // append to the fixture's list, so a test that logs in more than once has to clear it in
    // between.
    bool log_in(AppWorkstation& pc, const std::string& user, const std::string& kind = "P") {
        for (const char* name :
             {"ucetstart", "systemm", "ucetm", "jucetm", "winpos", "e_scrrclick", "tlbtoolbar"}) {
            pc.runtime.define_program(name, [this, name](Arguments) { return ran.emplace_back(name); });
        }
        pc.runtime.define_form("e_login", [&](Arguments) {
            pc.oapp.cusername = user;
            pc.oapp.ctypapl = "U";
            pc.oapp.caktdbc = "UCTY";
            pc.oapp.cappmenu = "ucetm.mpr";
            pc.variables.set("druc", kind);
            // The form reports its outcome through variables. The user nikto leaves koniec false,
            // and login() then returns false without starting anything.
            pc.variables.set("koniec", user != "nikto");
            // login() carries on in the directory that the form leaves, which is why later checks
            // use paths relative to FIRMA. Without a company the directory stays as it was.
            if (pc.files.is_directory("FIRMA")) pc.files.change_directory("FIRMA");
            pc.runtime.screen.end_events();
            return true;
        });
        return pc.oapp.login();
    }

    // Flattens a menu into one text for comparison. An item with an empty caption is a separator
    // and becomes |, so A, separator, B gives [A]|[B].
    static std::string captions(const runtime::Menu& menu) {
        std::string all;
        for (const runtime::MenuItem& item : menu)
            all += item.caption.empty() ? "|" : "[" + item.caption + "]";
        return all;
    }

    test::Installation installation;
    std::vector<std::string> ran;
};

TEST_F(LogIn, StartsTheApplicationInItsCompany) {
    installation.add_company();
    AppWorkstation pc = installation.workstation();
    // Removed so that finding paktable.dbf after the log-in proves that it was made anew.
    pc.session.remove_table("FIRMA\\paktable.dbf");

    ASSERT_TRUE(log_in(pc, "jana"));

    EXPECT_THAT(ran, ElementsAre("tlbtoolbar", "ucetstart", "e_scrrclick", "systemm", "ucetm"));
    EXPECT_EQ(pc.session.current_container()->name(), "UCTY");
    EXPECT_TRUE(pc.session.hide_deleted);
    EXPECT_TRUE(pc.files.is_file("paktable.dbf"));
    EXPECT_TRUE(pc.files.is_directory("..\\PROFILY\\jana\\PC1"));
    EXPECT_EQ(pc.variables.number("u_dph2"), 23);
    EXPECT_EQ(pc.runtime.screen.state.get(), runtime::WindowState::maximized);
    EXPECT_TRUE(pc.runtime.screen.visible.get());
    EXPECT_EQ(captions(pc.runtime.screen.shortcut_menu),
              "[Obnova menu]|[Poslať správu]|[Prostredie]|[Koniec]");
}

TEST_F(LogIn, SingleEntryBookkeepingHasItsOwnMenuAndTheWindowMayKeepItsPlace) {
    installation.add_company({.kind = "J"});
    AppWorkstation pc = installation.workstation();
    // Brings winpos into the sequence, between e_scrrclick and systemm. The first test does not
    // set it and expects no winpos.
    pc.variables.set("e_prnofs", true);

    ASSERT_TRUE(log_in(pc, "..", "J"));

    EXPECT_THAT(ran, ElementsAre("tlbtoolbar", "ucetstart", "e_scrrclick", "winpos", "systemm", "jucetm"));
    EXPECT_TRUE(pc.variables.flag("ljedn") && !pc.variables.flag("lpodv"));
    // With ".." as the user, PROFILY\..\PC1 would come out as a PC1 directory beside FIRMA,
    // outside the profiles. None may appear.
    EXPECT_FALSE(pc.files.is_directory("..\\PC1"));
}

TEST_F(LogIn, StopsEarlyWithoutAUserAndInTheAdministration) {
    // Each row holds the program, the user, the result of login() and the stubs expected to run.
    // An empty user is still a successful log-in, but the sequence stops at a point that depends
    // on the program: TOLMA gets as far as ucetstart, UCTO only to the toolbar.
    const std::tuple<const char*, const char*, bool, std::vector<std::string>> cases[] = {
        {"UCTO", "nikto", false, {}},
        {"VIRMO", "jana", true, {}},
        {"TOLMA", "", true, {"tlbtoolbar", "ucetstart"}},
        {"UCTO", "", true, {"tlbtoolbar"}},
    };
    for (const auto& [program, user, result, expected] : cases) {
        ran.clear();
        AppWorkstation pc = installation.workstation(program);
        EXPECT_EQ(log_in(pc, user), result) << program;
        EXPECT_EQ(pc.runtime.screen.quitting(), !result) << program;
        EXPECT_EQ(ran, expected) << program;
    }
}

TEST_F(LogIn, TheShortcutMenuBeginsWithTheApplicationsBarsAndCanEndIt) {
    AppWorkstation pc = installation.workstation();
    runtime::Screen& screen = pc.runtime.screen;
    pc.oapp.cappmenu = "ucetm.mpr";
    pc.variables.set("e_smstyp", "brana");
    // The application's own bars come from a program named after its menu, so ucetm.mpr leads to
    // ucetmscr. They stand first, with a separator after them.
    pc.runtime.define_program(
        "ucetmscr", [&](Arguments) { return screen.shortcut_menu.emplace_back().caption = "Denník"; });
    pc.oapp.scrrightclick();
    EXPECT_EQ(captions(screen.shortcut_menu),
              "[Denník]|[Obnova menu]|[Poslať správu][Poslať SMS]|[Prostredie]|[Koniec]");
    // Equals the number of bars with separators counted: six with a caption and four without.
    EXPECT_EQ(pc.variables.number("aktbar"), 10);

    // The first click closes the form, the second is answered No, the third Yes.
    runtime::Form form(pc.runtime, "doklady");
    form.activate();
    pc.dialogs.answers = {host::Button::no, host::Button::yes};
    int clicks = 0;
    // Clicks the last bar, Koniec, each millisecond while run_events() has control. The loop
    // returns only once the third click is answered Yes, so the count shows that neither the
    // closed form nor the No ended it.
    runtime::Timer user(pc.runtime, [&] { ++clicks, screen.shortcut_menu.back().action(); });
    user.set_interval(host::Milliseconds(1));
    screen.run_events();

    EXPECT_EQ(clicks, 3);
    EXPECT_THAT(pc.dialogs.messages, Each(host::Message{"Chcete skutočne ukončiť prácu s programom ?", 308,
                                                        "Ukončenie programu"}));
    EXPECT_FALSE(pc.oapp.lshutdown);
}

class CompanySetUp : public Test {
protected:
    test::Installation installation;
    // Declared after the installation, from which it is made.
    AppWorkstation pc = installation.at_company();
};

TEST_F(CompanySetUp, ReadsItsSettingsAndMeasuresItsCodes) {
    pc.files.write("FIRMA.ini", "f_ucet1 = '19-123457'\r\nf_kod1 = '9999'\r\nf_typpr = 'X'\r\n");
    const auto widths = [&] {
        return std::vector{pc.oapp.npmfa, pc.oapp.npmucet, pc.oapp.npmstrd, pc.oapp.npmkluc};
    };
    const auto width_of = [&](const char* table, const char* field) {
        return pc.session.open_private(table)->schema()[field].width;
    };
    // Zeroed so that a width still zero later is one that setfirma did not measure.
    pc.oapp.npmfa = pc.oapp.npmucet = pc.oapp.npmstrd = pc.oapp.npmkluc = 0;

    // Called with this text, setfirma sets f_typpr to V although the file says X, forms no IBAN
    // and measures no widths.
    pc.runtime.execute("oapp.setfirma('virmo')");
    EXPECT_EQ(pc.variables.text("f_typpr") + pc.variables.text("f_iban1"), "V");
    EXPECT_THAT(widths(), Each(0));

    pc.variables.set("druc", "J");
    pc.runtime.execute("oapp.setfirma(1)");
    // Prefix 19 is padded to six digits and 123457 to ten, giving 9999 0000 1900 0012 3457. For
    // the check digits SK00 goes to the end as 282000; the whole number leaves 72 modulo 97, and
    // 98 - 72 = 26.
    EXPECT_EQ(pc.variables.text("f_iban1"), "SK26 9999 0000 1900 0012 3457");
    // Kind J leaves the width from osnova at zero, and the one from stredis is not measured before
    // strd is set.
    EXPECT_THAT(widths(), ElementsAre(width_of("doklady", "faktura"), 0, 0, width_of("skl_poh", "kluc")));
    EXPECT_THAT(pc.session.aliases(), UnorderedElementsAre("partner", "doklady"));
    EXPECT_EQ(pc.oapp.idlogin, "");

    pc.variables.set("druc", "P");
    pc.variables.set("strd", true);
    // Without an argument setfirma also enters the user in userlog; after setfirma(1) idlogin was
    // still empty.
    pc.oapp.setfirma();
    EXPECT_THAT(widths(), ElementsAre(_, width_of("osnova", "ucet"), width_of("stredis", "stredisko"), _));
    EXPECT_THAT(test::lines_of(*pc.session.open_private("..\\userlog"), "username, apl, machine, firma"),
                ElementsAre("jana|U|PC1|FIRMA"));
}

TEST_F(CompanySetUp, TheAccountingPeriodComesFromItsTableInDoubleEntryBookkeeping) {
    pc.clock.set(DateTime(Date(2025, 9, 1)));
    pc.open("u_uctobd")
        .append({{"rok", "2026"}, {"zac_uo", Date(2025, 7, 1)}, {"kon_uo", Date(2026, 6, 30)}});

    // With no year given, 1 September 2025 falls into the table's row, so the year is 2026. A year
    // missing from the table is a calendar year, and kind J gets one despite the row. kon_ob is
    // the later of today and the period's start: today for 2023, but 1 January 2027 for 2027.
    const std::tuple<const char*, std::optional<int>, const char*> cases[] = {
        {"P", {}, "2026 20250701-20260630 20250701-20250901"},
        {"P", 2026, "2026 20250701-20260630 20250701-20250901"},
        {"P", 2023, "2023 20230101-20231231 20230101-20250901"},
        {"P", 2027, "2027 20270101-20271231 20270101-20270101"},
        {"J", {}, "2025 20250101-20251231 20250101-20250901"},
    };
    for (const auto& [kind, year, expected] : cases) {
        pc.variables.set("druc", kind);
        pc.oapp.uobd_zackon(year);
        EXPECT_EQ(fmt::format("{} {}-{} {}-{}", pc.variables.integer("e_rok"), pc.oapp.ducto_zac.digits(),
                              pc.oapp.ducto_kon.digits(), pc.variables.date("zac_ob").digits(),
                              pc.variables.date("kon_ob").digits()),
                  expected);
    }
}

}  // namespace
}  // namespace virmo::frame
