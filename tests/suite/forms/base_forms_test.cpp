#include <gmock/gmock.h>

#include <QScreen>

#include "suite/forms/frm_hlavni.h"
#include "suite/forms/frm_tepl.h"
#include "suite/forms/frm_vypocet.h"
#include "suite/forms/winpos.h"
#include "support/qt/desk.h"

namespace virmo::suite {
namespace {

using testing::ElementsAre;

struct BaseForms : testing::Test, test::Desk {
    BaseForms() {
        runtime.variables.set("e_cesta", "C:\\VIRMO");
        runtime.variables.set_object("oapp", std::make_shared<Object>());
        sit_down("jana", "PC1");
    }

    void sit_down(const char* user, const char* machine) {
        runtime.variables.object("oapp")->add_property("cusername", user);
        runtime.variables.object("oapp")->add_property("cwinmachinename", machine);
    }
};

struct List : frm_hlavni {
    explicit List(runtime::Runtime& runtime) : frm_hlavni(runtime, "zoznam") {
        expose("grdpolia", grdpolia);
        expose("ngridlines", ngridlines);
        czozprop = "grdpolia;ngridlines;lciautzapisini;grdrecordmark";
        start();
    }

    std::string grdpolia = "kod";
    int ngridlines = 3;
};

TEST_F(BaseForms, KeptPropertiesComeBackForTheSameUserOnly) {
    List first(runtime);
    first.grdpolia = "kod,názov";
    first.close();
    EXPECT_EQ(List(runtime).grdpolia, "kod,názov");

    sit_down("peter", "PC1");
    EXPECT_EQ(List(runtime).grdpolia, "kod");

    pc.files.write("PROFILY\\jana\\zoznam.mem", "damaged");
    sit_down("jana", "PC1");
    EXPECT_EQ(List(runtime).grdpolia, "kod");
    EXPECT_THAT(errors, ElementsAre());
}

TEST_F(BaseForms, ALogInNameThatIsAPathLeavesNothingBehind) {
    sit_down("..", "PC1");
    List(runtime).close();
    EXPECT_TRUE(pc.files.list_files("C:\\VIRMO").empty());
    EXPECT_TRUE(pc.files.list_directories("C:\\VIRMO").empty());
}

TEST_F(BaseForms, TheOptionsAreSavedAtOnceSoThatSavingCanBeSwitchedOff) {
    List list(runtime);
    test::in_next_window([](QWidget& options) {
        test::click(options, "Označovať aktuálny záznam");
        test::click(options, "Pri zatvorení uložiť nastavenie");
        test::screenshot(options, "options");
        test::click(options, "Zapísať");
    });
    list.do_moznosti();
    list.grdpolia = "iné";
    list.close();

    const List next(runtime);
    EXPECT_EQ(std::tuple(next.grdrecordmark, next.lciautzapisini, next.ngridlines, next.grdpolia),
              std::tuple(true, false, 3, "kod"));
}

TEST_F(BaseForms, AWindowComesBackToItsPlaceOnTheSameMachineAndStaysOnTheScreen) {
    const auto reopened = [this](const QRect& place) {
        QWidget before, after;
        before.setGeometry(place);
        before.show();
        winpos(runtime, before, "okno").savewindpos();
        winpos(runtime, after, "okno").restorewindpos();
        return after.geometry();
    };
    EXPECT_EQ(reopened({40, 50, 300, 200}), QRect(40, 50, 300, 200));
    EXPECT_TRUE(window.screen()->geometry().contains(reopened({9000, -700, 300, 200})));

    sit_down("jana", "PC2");
    QWidget elsewhere;
    winpos(runtime, elsewhere, "okno").restorewindpos();
    EXPECT_FALSE(elsewhere.testAttribute(Qt::WA_Resized));
}

struct Calculation : frm_vypocet {
    explicit Calculation(runtime::Runtime& runtime) : frm_vypocet(runtime, "vypocet") {
        set_caption("Odpisy");
        lbl1.set_caption("Výpočet odpisov");
        lbl2.set_caption("za celý rok");
        lukoncipoakcii = lcidvariadky = true;
        noznamkoniec = 2;
    }

    bool akcia() override { return work(); }
    void akcia_after() override { ++afters; }

    std::function<bool()> work;
    int afters = 0;
};

TEST_F(BaseForms, ACalculationShowsItsProgressCannotBeClosedHalfwayAndAnnouncesItsEnd) {
    Calculation form(runtime);
    form.work = [&] {
        runtime.active_form()->progress->start(4);
        runtime.active_form()->progress->step("Budovy");
        form.request_close();
        EXPECT_THAT(test::labels(form), ElementsAre("Výpočet odpisov", "za celý rok", "Budovy"));
        EXPECT_EQ(form.teplomer.bar.value(), 25);
        test::screenshot(form, "frm_vypocet");
        return true;
    };
    test::answer_next_box("Vykonať");

    EXPECT_EQ(form.run_modal(), Value(true));
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre("Výpočet bol ukončený..."));
}

TEST_F(BaseForms, AFailedCalculationIsNotAnnouncedAndLeavesTheFormOpen) {
    Calculation form(runtime);
    const std::function<bool()> failures[] = {
        [] { return false; },
        []() -> bool { fail(Errc::disk_full, "plný disk"); },
        [&] { return form.retval = false, true; },
    };
    test::in_next_window([&](QWidget&) {
        for (const auto& failure : failures) {
            form.work = failure;
            test::click(form.cmdvypocet);
            EXPECT_TRUE(form.is_open());
        }
        test::press(form, Qt::Key_Escape);
    });

    EXPECT_EQ(form.run_modal(), Value(false));
    EXPECT_EQ(form.afters, 2);
    EXPECT_THAT(errors, ElementsAre("plný disk"));
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre());
}

TEST_F(BaseForms, TheProgressWindowStaysUntilItsVariableIsReleased) {
    register_frm_tepl(runtime);
    runtime.open_form("frm_tepl", {"Kontrola štruktúr", true});
    runtime.variables.object("otep")->set_property("cpopis", "doklady");

    QWidget& shown = *test::window_titled("Kontrola štruktúr");
    shown.close();
    EXPECT_THAT(test::labels(shown), ElementsAre("doklady"));
    test::screenshot(shown, "frm_tepl");

    runtime.variables.release("otep");
    EXPECT_EQ(test::window_titled("Kontrola štruktúr"), nullptr);
}

TEST_F(BaseForms, AnEditBoxChangesNoLineEndUntilItIsEdited) {
    edtbox box;
    box.set_value("a\nb\r\nc");
    EXPECT_EQ(box.value(), "a\nb\r\nc");
    test::type(box, "č\nď");
    EXPECT_EQ(box.value(), "č\r\nď");
}

}  // namespace
}  // namespace virmo::suite
