/*
 * Drives message boxes, notices and file pickers as real Qt windows and compares what they return
 * with what was clicked or typed. Calls that ask for an answer block, so a test first queues its
 * click, key or path for the next window and only then makes the call. Notices return no answer
 * and are read back from the visible top-level widgets.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "platform/gui/convert.h"
#include "platform/gui/window_dialogs.h"
#include "support/qt/desk.h"

namespace virmo::gui {
namespace {

using namespace host::box;
using host::Button;
using host::Milliseconds;
using testing::ElementsAre;

struct Boxes : testing::Test, test::Desk {
    // Hidden notices are skipped, so the result tells what is on the screen now, not which notice
    // widgets still exist.
    static std::vector<std::string> notices() {
        std::vector<std::string> texts;
        for (QWidget* shown : QApplication::topLevelWidgets()) {
            if (shown->objectName() != "notice" || !shown->isVisible()) continue;
            texts.push_back(from_qt(static_cast<QLabel*>(shown)->text()));
        }
        return texts;
    }

    // Must be called before the picker is opened: it only queues the typing and the click. The
    // path is captured by value because the lambda runs after this function has returned.
    static void pick_next(const std::string& native_path) {
        test::in_next_window([native_path](QWidget& picker) {
            test::type(*picker.findChild<QLineEdit*>("fileNameEdit"), native_path);
            test::screenshot(picker, "picker");
            test::click(picker, "Vybrať");
        });
    }

    WindowDialogs dialogs{pc.files, "VIRMO"};
};

TEST_F(Boxes, EachButtonGivesItsAnswer) {
    // The box with second_default is answered by its first button, which shows that the default
    // does not decide what a click gives.
    const std::tuple<int, const char*, Button> cases[] = {
        {ok, "OK", Button::ok},
        {ok_cancel, "Zrušiť", Button::cancel},
        {abort_retry_ignore, "Prerušiť", Button::abort},
        {abort_retry_ignore, "Ignorovať", Button::ignore},
        {retry_cancel, "Opakovať", Button::retry},
        {yes_no + second_default, "Áno", Button::yes},
        {yes_no_cancel, "Nie", Button::no},
    };
    for (const auto& [flags, caption, answer] : cases) {
        test::answer_next_box(caption);
        EXPECT_EQ(dialogs.message("Otázka", flags), answer) << caption;
    }
}

TEST_F(Boxes, EnterTakesTheDefaultAndEscapeCancels) {
    // Escape gives cancel where the box has such a button, and ok where OK is the only one.
    const std::tuple<int, Qt::Key, Button> cases[] = {
        {yes_no, Qt::Key_Return, Button::yes},
        {yes_no + second_default, Qt::Key_Return, Button::no},
        {yes_no_cancel, Qt::Key_Escape, Button::cancel},
        {ok, Qt::Key_Escape, Button::ok},
    };
    for (const auto& [flags, key, answer] : cases) {
        test::in_next_window([pressed = key](QWidget& box) { test::press(box, pressed); });
        EXPECT_EQ(dialogs.message("Otázka", flags), answer) << flags;
    }
}

TEST_F(Boxes, YesOrNoInsistsOnAnAnswerAndShowsItsTextAsItIs) {
    runtime.screen.caption = "Účtovníctvo";
    // Escape and close() come first and must both leave the box open, as the checks and the final
    // click below still need it. Only that click gives the answer.
    test::in_next_window([](QWidget& box) {
        test::press(box, Qt::Key_Escape);
        box.close();
        EXPECT_EQ(test::window_titled("Účtovníctvo"), &box);
        EXPECT_THAT(test::labels(box), ElementsAre("<b>Firma</b>\nPokračovať ?"));
        EXPECT_EQ(static_cast<QMessageBox&>(box).icon(), QMessageBox::Warning);
        EXPECT_LT(test::button(box, "Áno").x(), test::button(box, "Nie").x());
        test::screenshot(box, "message_box");
        test::click(box, "Nie");
    });
    // The tags must come out as plain text, and the \r\n arrives in the label as a single \n.
    EXPECT_EQ(dialogs.message("<b>Firma</b>\r\nPokračovať ?", yes_no + warning), Button::no);
}

TEST_F(Boxes, AnUnansweredBoxTimesOut) {
    EXPECT_EQ(dialogs.show({"Koniec", yes_no, "", Milliseconds(10)}), Button::timed_out);
}

TEST_F(Boxes, ANoticeStaysUntilTheNextAndAWaitingOneUntilItsTimeOrAKey) {
    dialogs.notice("Prvá");
    dialogs.notice("Druhá");
    EXPECT_THAT(notices(), ElementsAre("Druhá"));

    dialogs.wait_notice("Hotovo", Milliseconds(10));
    EXPECT_THAT(notices(), ElementsAre());

    // Queued beforehand because wait_notice blocks. With an empty time only the key press ends the
    // wait.
    QTimer::singleShot(0, [] {
        EXPECT_THAT(notices(), ElementsAre("Stlačte kláves"));
        test::screenshot(*QApplication::activePopupWidget(), "notice");
        test::press(*QApplication::activePopupWidget(), Qt::Key_Space);
    });
    dialogs.wait_notice("Stlačte kláves", {});
    EXPECT_THAT(notices(), ElementsAre());
}

TEST_F(Boxes, PickersSpeakTheSuitesPaths) {
    pc.files.make_directory("D:\\ZALOHA\\FIRMA");
    pc.files.write("C:\\VIRMO\\cennik.XLS", "x");

    pick_next("FIRMA");
    // The answer has the spelling found on the disk, ZALOHA, not the one asked for.
    EXPECT_EQ(dialogs.choose_directory("d:/zaloha", "Výber"), "D:\\ZALOHA\\FIRMA");

    pick_next("cennik.XLS");
    EXPECT_EQ(dialogs.choose_file("xls", "Výber"), "C:\\VIRMO\\cennik.XLS");

    test::answer_next_box("Zrušiť");
    // Cancelling gives no value at all rather than an empty path.
    EXPECT_EQ(dialogs.choose_directory("X:\\NIKDE", "Výber"), std::nullopt);
}

}  // namespace
}  // namespace virmo::gui
