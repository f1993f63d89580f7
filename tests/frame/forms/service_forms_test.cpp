#include <QMenuBar>

#include "frame/forms/about.h"
#include "frame/forms/office.h"
#include "frame/timers.h"
#include "suite/vmtabini.h"
#include "support/program_file.h"

#include <QTest>
#include <QTreeWidget>

namespace virmo::frame {
namespace {

using testing::ElementsAre;

struct ServiceForms : test::Office {
    /// The program's name, part, version and build date.
    std::vector<std::string> about_shows(const std::vector<Value>& arguments = {}) {
        about form(runtime);
        form.start(arguments);
        return {form.lblprg.caption(), form.lblapp.caption(), form.lblverzia.caption(),
                form.lbldatumkomp.caption()};
    }
};

TEST_F(ServiceForms, PackingShowsTheMarkedRowsOnRequestAndNeedsAYes) {
    pc.session.create_table("kniha.dbf", db::parse_fields("nazov C(10), suma N(6,2), sken W"));
    db::Cursor& table = pc.session.open("kniha");
    table.append({{"nazov", "storno"}, {"suma", 5}});
    table.erase();
    table.append({{"nazov", "platí"}});
    pc.session.select("kniha");
    const auto names = [&] { return test::lines_of(pc.session["kniha"], "nazov", db::with_deleted()); };

    test::in_next_window([](QWidget& form) {
        test::click(form, "Kontrola");
        test::settle();
        const auto* rows = form.findChild<QTreeWidget*>();
        EXPECT_EQ(rows->topLevelItemCount(), 1);
        EXPECT_EQ(rows->findItems("storno", Qt::MatchExactly).size(), 1);
        test::screenshot(form, "pakujkontrola");
        test::press(form, Qt::Key_Return);
    });
    oapp.pakuj(true);
    test::in_next_window([](QWidget& form) { test::press(form, Qt::Key_Escape); });
    oapp.pakuj(true);
    EXPECT_EQ(names().size(), 2);

    test::answer_next_box("Ano");
    oapp.pakuj(true);
    EXPECT_THAT(names(), ElementsAre("platí"));
}

TEST_F(ServiceForms, AboutDescribesTheRunningModule) {
    pc.files.write("MIRT.EXE", test::program_file({"4.6.12", "3.3.2025"}));
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"U", {"VIRMO 3.7", "Účtovníctvo", "4.6.12", "3.3.2025"}},
        {"M", {"VIRMO 3.7", "Mzdy", "vývoj", "nekompilované"}},
        {"X", {"VIRMO 3.7", "", "vývoj", "nekompilované"}},
    };
    for (const auto& [type, texts] : cases) {
        oapp.ctypapl = type;
        EXPECT_EQ(about_shows(), texts);
        pc.session.close("e_zozapl");
    }
}

TEST_F(ServiceForms, AboutTakesGivenTextsOrElseTheRowOfAnOpenModuleTable) {
    EXPECT_THAT(about_shows({"Pokladňa", "1.0", 5, "Kasa"}),
                ElementsAre("Kasa", "Pokladňa", "1.0", "nekompilované"));
    EXPECT_EQ(pc.session.find("e_zozapl"), nullptr);

    oapp.ctypapl = "U";
    suite::vmtabini(runtime, "e_zozapl")->find("oznacenie", "H");
    EXPECT_EQ(about_shows()[1], "Majetok");
}

TEST_F(ServiceForms, AboutHoldsTheMenuBarUntilItIsClosedAndLinksToTheWebSite) {
    ASSERT_TRUE(log_in());
    runtime.variables.set("lcijeform", true);
    runtime.variables.set("e_webadr", "www.example.sk");
    test::in_next_window([this](QWidget& form) {
        EXPECT_FALSE(window.menuBar()->isEnabled());
        test::screenshot(form, "about");
        for (QLabel* label : form.findChildren<QLabel*>()) test::click(*label);
        test::press(form, Qt::Key_Escape);
    });

    test::choose(*window.menuBar(), {"Pomoc", "O aplikácii"});

    EXPECT_TRUE(window.menuBar()->isEnabled());
    EXPECT_FALSE(runtime.variables.flag("lcijeform"));
    EXPECT_THAT(pc.programs.started, ElementsAre(ElementsAre("xdg-open", "https://www.example.sk")));
}

TEST_F(ServiceForms, AMessageGoesToALiveSessionAndIsShownThere) {
    ASSERT_TRUE(log_in());
    test::AppWorkstation colleague = installation.at_company();
    colleague.oapp.prihlasuser();
    register_forms(colleague.runtime, true);
    const gui::MainWindow colleagues_window(colleague.runtime);
    pc.session.open_private("C:\\VIRMO\\USERLOG.DBF")
        ->append({{"machine", "SPADOL"}, {"idlogin", "_123456789"}});

    test::in_next_window([](QWidget& form) {
        const auto& sessions = *form.findChild<QTreeWidget*>();
        EXPECT_EQ(sessions.topLevelItemCount(), 1);
        EXPECT_THAT(test::labels(form), ElementsAre("&Text"));
        test::type(test::field(form, "Text"), "Idem robiť uzávierku");
        EXPECT_FALSE(test::button(form, "Poslať").isEnabled());
        QTest::mouseClick(sessions.viewport(), Qt::LeftButton, {}, {10, 5});
        test::screenshot(form, "e_aktlog");
        test::click(form, "Poslať");
    });
    runtime.open_form("e_aktlog");
    tmrapl(colleague.runtime).zistispravu();

    QWidget* message = test::window_titled("Správa");
    ASSERT_NE(message, nullptr);
    EXPECT_THAT(test::labels(*message), ElementsAre("Od: Jana Nováková"));
    EXPECT_EQ(message->findChild<QPlainTextEdit*>()->toPlainText(), "Idem robiť uzávierku");
    test::screenshot(*message, "e_message");
}

TEST_F(ServiceForms, SettingsFromTheFormReachTheNextProgramThatStarts) {
    ASSERT_TRUE(log_in());
    test::in_next_window([](QWidget& form) {
        test::type(test::field(form, "Automaticky zálohovaná firma"), "FIRMA");
        test::click(test::field(form, "Zálohu komprimovať"));
        test::field(form, "Striedanie záloh").setFocus();
        test::press(form, Qt::Key_Down);
        test::screenshot(form, "virmoini");
        test::click(form, "Zapísať");
    });
    test::choose(*window.menuBar(), {"Systém", "Prostredie"});

    const test::AppWorkstation next = installation.workstation("QRABVOL");
    const expr::Variables& settings = next.variables;
    EXPECT_EQ(std::tuple(settings.text("e_zaut"), settings.flag("e_zpak"), settings.integer("e_zozn")),
              std::tuple("FIRMA", true, 2));
}

TEST_F(ServiceForms, TheMainWindowKeepsItsPlaceWhenTheSettingSaysSo) {
    const auto next_day = [this](const std::function<void(QWidget&)>& work) {
        test::AppWorkstation same_pc(installation.drives, "MIRT", "PC9");
        gui::MainWindow main(same_pc.runtime);
        register_forms(same_pc.runtime, true);
        same_pc.variables.set("e_prnofs", true);
        test::in_next_window([](QWidget& form) { sign_in(form, "peter", ""); });
        same_pc.oapp.login();
        work(main);
    };
    next_day([](QWidget& main) { main.setGeometry(30, 40, 500, 400); });
    next_day([](QWidget& main) { EXPECT_EQ(main.geometry(), QRect(30, 40, 500, 400)); });
}

}  // namespace
}  // namespace virmo::frame
