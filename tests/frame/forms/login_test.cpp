#include <QMenuBar>
#include <QToolBar>

#include "frame/forms/office.h"
#include "frame/opendbf.h"
#include "platform/gui/form.h"
#include "suite/forms/controls.h"
#include "suite/sql_engine.h"
#include "support/errors.h"
#include "support/server_company/server_company.h"

namespace virmo::frame {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::StartsWith;

struct LogIn : test::Office {
    using Office::Office;

    std::vector<std::string> live_sessions() {
        const auto log = pc.session.open_private("C:\\VIRMO\\USERLOG.DBF");
        return test::lines_of(*log, "username,apl,firma", db::without_deleted());
    }
};

TEST_F(LogIn, TheRightPasswordOpensTheCompanyAndTheMainWindow) {
    ASSERT_TRUE(log_in("JANA"));

    EXPECT_EQ(std::tuple(oapp.cusername, oapp.cuzivatel, oapp.caktdbc),
              std::tuple("jana", "Jana Nováková", "UCTY"));
    EXPECT_EQ(pc.files.current_directory(), "C:\\VIRMO\\FIRMA");
    EXPECT_THAT(live_sessions(), ElementsAre("jana|U|FIRMA"));
    EXPECT_EQ(pc.session.find("aplogin"), nullptr);
    EXPECT_EQ(test::window_titled("MIRT - FIRMA"), &window);
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre());
    test::screenshot(window, "main_window");

    pc.dialogs.answers = {host::Button::no, host::Button::yes};
    test::choose(*window.menuBar(), {"Systém", "Koniec"});
    QTimer::singleShot(0, [this] { test::click(window, "Koniec"); });
    runtime.screen.run_events();
    EXPECT_EQ(pc.dialogs.messages.size(), 2);
}

TEST_F(LogIn, NobodyElseGetsIn) {
    const std::pair<const char*, const char*> attempts[] = {
        {"jana", "taj"}, {"jana", "TAJNÉ"}, {"jana", ""}, {"jan", "tajné"}, {"", ""}, {"maria", "mzdy"},
    };
    test::in_next_window([&](QWidget& form) {
        for (const auto& [name, password] : attempts) sign_in(form, name, password);
        test::click(form, "Koniec");
    });

    EXPECT_FALSE(oapp.login());

    EXPECT_EQ(pc.dialogs.messages.size(), std::size(attempts));
    EXPECT_THAT(pc.dialogs.texts(), Each(StartsWith("Nesprávne meno alebo heslo")));
    EXPECT_EQ(oapp.cusername, "");
    EXPECT_FALSE(window.isVisible());
}

TEST_F(LogIn, ACompanyAdmitsOnlyTheUsersThatItLists) {
    change_company({{"uzivatelia", "janka, Peter Malý"}});
    test::in_next_window([](QWidget& form) {
        sign_in(form, "jana", "tajné");
        sign_in(form, "peter", "");
    });

    EXPECT_TRUE(oapp.login());

    EXPECT_THAT(pc.dialogs.texts(), ElementsAre("K tejto firme nemáte prístup."));
    EXPECT_THAT(live_sessions(), ElementsAre("peter|U|FIRMA"));
}

TEST_F(LogIn, ACompanyOutsideTheInstallationIsNotEntered) {
    change_company({{"adresar", "..\\TEMP"}});
    EXPECT_FALSE(log_in());
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre(StartsWith("Adresár firmy sa nenašiel")));
}

TEST_F(LogIn, ACompanyOnAServerIsEnteredWithBothConnections) {
    test::ServerCompany remote(installation, {.key = "VZDIALENA"});
    remote.database.execute("INSERT INTO [partner] ([partner]) VALUES ('0042')");
    oapp.sql_client = remote.server.login().driver;
    test::in_next_window([](QWidget& form) {
        dynamic_cast<suite::cbocombobox&>(test::field(form, "Firma")).set_value("VZDIALENA");
        sign_in(form, "jana", "tajné");
    });

    ASSERT_TRUE(oapp.login());

    EXPECT_THAT(pc.dialogs.texts(), ElementsAre());
    EXPECT_THAT(live_sessions(), ElementsAre("jana|U|VZDIALENA"));
    EXPECT_THAT(test::lines_of(require_dbf(runtime, "partner"), "partner"), ElementsAre("0042"));
    EXPECT_NE(oapp.sqlhndl2, oapp.sqlhndl);
    EXPECT_TRUE(suite::sql_connection(runtime, oapp.sqlhndl2).has_table("doklady"));
}

TEST_F(LogIn, ACompanyWhoseServerDoesNotAnswerIsNotEntered) {
    change_company({{"nsql", 2}, {"sqlserver", "nikde"}});
    EXPECT_FALSE(log_in());
    EXPECT_FALSE(oapp.lsql);
    EXPECT_EQ(pc.files.current_directory(), "C:\\VIRMO");
}

TEST_F(LogIn, AnApplicationWithoutALetterAdmitsNobody) {
    oapp.caktappl = "CUDZI";
    EXPECT_FAILS(oapp.login(), Errc::unknown_name, "CUDZI");
}

TEST_F(LogIn, AfterInactivityThePasswordBringsTheSessionBackAndGivingUpEndsTheProgram) {
    ASSERT_TRUE(log_in());
    oapp.odhlasuser(true);
    test::in_next_window([](QWidget& form) {
        EXPECT_FALSE(test::field(form, "Firma").isEnabled());
        sign_in(form, "jana", "tajné");
    });
    runtime.open_form("e_login", {"MIRT", true});
    EXPECT_THAT(live_sessions(), ElementsAre("jana|U|FIRMA"));
    EXPECT_FALSE(runtime.screen.quitting());

    test::answer_next_box("Koniec");
    runtime.open_form("e_login", {"MIRT", true});
    EXPECT_TRUE(runtime.screen.quitting());
}

TEST_F(LogIn, TheToolbarCallsTheActiveFormWhileItsSwitchIsOnAndGoesWithItsVariable) {
    ASSERT_TRUE(log_in());
    int added = 0;
    gui::Form form(runtime, "zoznam");
    form.expose_method("pridaj", [&](Arguments) { return ++added; });
    form.start();
    test::settle();
    test::click(window, "Pridať");

    runtime.variables.set("ltlbnew", true);
    runtime.execute("otoolbar.refresh()");
    test::click(window, "Pridať");
    EXPECT_EQ(added, 1);

    runtime.variables.release("otoolbar");
    test::settle();
    EXPECT_EQ(window.findChild<QToolBar*>(), nullptr);
}

TEST_F(LogIn, TheCloseBoxOfTheMainWindowClosesTheFormsAndEndsTheProgram) {
    ASSERT_TRUE(log_in());
    runtime.open_form("e_message", {"Prvá", "Peter"});
    runtime.open_form("e_message", {"Druhá", "Peter"});

    window.close();

    ASSERT_EQ(runtime.active_form(), nullptr);
    runtime.screen.run_events();
    EXPECT_TRUE(oapp.lshutdown);
}

struct AdministratorsLogIn : LogIn {
    AdministratorsLogIn() : LogIn("VIRMO") {}
};

TEST_F(AdministratorsLogIn, NeedsItsOwnLetterAndNoCompany) {
    test::in_next_window([](QWidget& form) {
        EXPECT_THAT(test::labels(form), ElementsAre("&Meno", "&Heslo"));
        sign_in(form, "peter", "");
        sign_in(form, "jana", "tajné");
    });
    EXPECT_TRUE(oapp.login());
    EXPECT_EQ(std::tuple(oapp.cusername, oapp.caktfirma), std::tuple("jana", ""));
}

}  // namespace
}  // namespace virmo::frame
