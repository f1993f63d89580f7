/*
 * Opens the note editor as a program would, lets a callback act as the user, and checks the
 * returned value, the caller's variable and the file. Its first argument is either a text or the
 * name of a file, and that decides where Zapísať stores the result. In these tests storing returns
 * 1 and closing without it returns 0.
 */
#include "controls/forms/frmedit.h"

#include "host_form.h"
#include "support/installation/installation.h"

namespace virmo::controls {
namespace {

using namespace test;

struct NoteEditor : testing::Test, WithQt {
    Value edit(const std::vector<Value>& arguments, const std::function<void(frmedit&)>& act) {
        gui::define_form<frmedit>(pc.runtime, "frmedit");
        // Registered ahead of opening, since open_form gives its result back after the editor has
        // closed. The cast to a reference throws if some other window turns up.
        in_next_window([act](QWidget& window) { act(dynamic_cast<frmedit&>(window)); });
        return pc.runtime.open_form("frmedit", arguments);
    }

    Installation installation;
    AppWorkstation pc = installation.workstation();
};

TEST_F(NoteEditor, ATextOfSeveralLinesIsNoFileNameAndGoesToTheCallersVariable) {
    const Value result =
        edit({"pozri a.txt\r\nďalej", "Poznámka k faktúre", true, "cpozn"}, [](frmedit& form) {
            QTest::keyClicks(form.focusWidget(), "!");
            screenshot(form, "frmedit");
            press(form, Qt::Key_Return, Qt::ControlModifier);
        });

    EXPECT_EQ(result, Value(1));
    // The line break comes back as carriage return and line feed, as it was passed in.
    EXPECT_EQ(pc.variables.text("cpozn"), "pozri a.txt!\r\nďalej");
}

TEST_F(NoteEditor, ClosingStoresNothingButStillHandsOverTheText) {
    // The bytes are in code page 1250, where 9E is ž and FD is ý. The editor must decode them for
    // the variable and leave the file as it is.
    pc.files.write("poznamka.txt", "\x9Elt\xFD");
    // No variable is named in the arguments, so the text is expected in this one.
    pc.variables.set("ptext", "");

    const Value result = edit({"poznamka.txt", false, true}, [](frmedit& form) {
        EXPECT_EQ(form.caption(), "Poznámka");
        QTest::keyClicks(&form.text, "?");
        form.close();
    });

    EXPECT_EQ(result, Value(0));
    EXPECT_EQ(pc.variables.text("ptext"), "žltý?");
    EXPECT_EQ(pc.files.read("poznamka.txt"), "\x9Elt\xFD");
}

TEST_F(NoteEditor, AFailedWriteKeepsTheOldFileAndTheEditorOpen) {
    // The name differs in case from the one passed below, and both must mean the same file.
    pc.files.write("a.TXT", "old");

    const Value result = edit({"a.txt", "", true}, [&](frmedit& form) {
        type(form.text, "nový");
        // The fault strikes once, so the first attempt to store fails and the second, in the
        // editor that is still open, succeeds.
        pc.disk.plan(FaultyDisk::Fault::once, 2);
        click(form, "Zapísať");
        EXPECT_TRUE(form.is_open());
        EXPECT_EQ(pc.files.read("a.txt"), "old");
        click(form, "Zapísať");
    });

    EXPECT_EQ(result, Value(1));
    EXPECT_THAT(pc.dialogs.texts(), testing::ElementsAre(testing::StartsWith("Súbor a.txt sa nepodarilo")));
    EXPECT_EQ(pc.files.read("a.txt"), "nov\xFD");
}

TEST_F(NoteEditor, InAnArchiveItIsReadOnlyAndOnlyItsCaptionIsTranslated) {
    pc.oapp.larchiv = true;
    pc.variables.set("e_jazyk", "EN");
    // Answers "Note" to whatever it is asked. That the button still says Koniec shows that it is
    // not translated.
    pc.runtime.define_program("lncap", [](Arguments) { return Value("Note"); });

    const Value result = edit({"text", "Poznámka", true}, [](frmedit& form) {
        EXPECT_EQ(form.caption(), "Note");
        EXPECT_EQ(form.cmdkoniec.caption(), "Koniec");
        EXPECT_TRUE(form.text.isReadOnly() && form.cmduloz.isHidden());
        press(form, Qt::Key_Escape);
    });
    EXPECT_EQ(result, Value(0));
}

}  // namespace
}  // namespace virmo::controls
