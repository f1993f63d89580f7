/*
 * Shows or edits one text in a modal window, where the first argument is either the text itself or
 * the name of a text file. `take_text` decides which, and `store` follows that decision: it writes
 * the file, or else sets the variable named by the fourth argument. `retval` becomes 1 only after
 * that has succeeded, and a failed write leaves the form open.
 */
#include "controls/forms/frmedit.h"

#include <QKeyEvent>

#include "frame/helpers.h"
#include "frame/startapp.h"
#include "platform/gui/pictures.h"

namespace virmo::controls {
namespace {

constexpr QSize button_size(72, 24);

// A one-line "popis.TXT" names a file; the same words followed by a line break are plain text.
bool names_file(std::string_view given) {
    return text::contains_ignoring_case(given, ".txt") &&
           given.find_first_of("\r\n") == std::string_view::npos;
}

std::string translated(runtime::Runtime& runtime, std::string caption) {
    // The caption stays as given for Slovak, and also when there is no `lncap` program to
    // translate it.
    if (runtime.variables.text("e_jazyk").starts_with("SK") || !runtime.has_program("lncap")) return caption;
    return runtime.run_program("lncap", {caption}).text();
}

}  // namespace

frmedit::frmedit(runtime::Runtime& runtime) : gui::Form(runtime, "frmedit") {
    setModal(true);
    setWindowIcon(gui::icon(runtime.files, "text.ico"));
    setMinimumSize(363, 138);
    resize(480, 280);

    text.setParent(this);
    text.installEventFilter(this);
    for (QPushButton* button : {&cmduloz, &cmdkoniec}) {
        button->setParent(this);
        button->setFixedSize(button_size);
        // Qt makes the push buttons of a dialog auto-default, and Enter could then press one of
        // them.
        button->setAutoDefault(false);
    }
    cmduloz.on_click = [this] { store(); };
    cmdkoniec.on_click = [this] { release(); };
    set_cancel_button(cmdkoniec);
}

bool frmedit::init(Arguments arguments) {
    take_text(gui::text_argument(arguments, 0).value_or(""));
    set_caption(translated(runtime(), gui::text_argument(arguments, 1).value_or("Poznámka")));
    // Editing can be allowed by the member or by the third argument, but archive mode overrules
    // both.
    lciedit = (lciedit || gui::flag_argument(arguments, 2)) && !frame::oapp_or_defaults(runtime()).larchiv;
    czdrojvariable = gui::text_argument(arguments, 3).value_or(czdrojvariable);

    winpos_.restorewindpos();
    // Comes after the window's place is restored, so that the size it then has is the one that is
    // fixed.
    if (!lpovolresize) setFixedSize(size());

    text.set_value(zdrojtext);
    text.setReadOnly(!lciedit);
    cmduloz.setVisible(lciedit);
    if (lciedit) {
        cmdkoniec.set_caption("Storno");
        text.setFocus();
        text.moveCursor(QTextCursor::EndOfBlock);
    } else {
        cmdkoniec.setFocus();
    }
    return true;
}

void frmedit::take_text(std::string given) {
    leditsubor = names_file(given);
    if (!leditsubor) {
        zdrojtext = std::move(given);
        return;
    }
    csubor = base::text::trim(given);
    // Decoded with the same code page that `write_file` encodes with. If there is no such file,
    // `zdrojtext` keeps its value.
    if (runtime().files.is_file(csubor)) zdrojtext = CodePage::windows().decode(runtime().files.read(csubor));
}

void frmedit::store() {
    zdrojtext = text.value();
    if (leditsubor) {
        // A failed write returns before `retval` is set, so the user keeps the text and can try
        // again.
        if (!write_file()) return;
    } else if (!czdrojvariable.empty()) {
        runtime().variables.set(czdrojvariable, zdrojtext);
    }
    retval = 1;
    release();
}

bool frmedit::write_file() {
    try {
        runtime().files.write(csubor, CodePage::windows().encode(zdrojtext));
        return true;
    } catch (const Error& error) {
        frame::vmmessagebox(runtime(),
                            fmt::format("Súbor {} sa nepodarilo zapísať.\r\n{}", csubor, error.what()),
                            host::box::error, caption());
        return false;
    }
}

// Runs whether or not the text was stored, so an existing `ptext` variable also receives edits
// that were given up.
void frmedit::unload() {
    zdrojtext = text.value();
    if (lciedit) winpos_.savewindpos();
    if (runtime().variables.exists("ptext")) runtime().variables.set("ptext", zdrojtext);
}

void frmedit::resizeEvent(QResizeEvent*) {
    // The lowest 38 pixels are left to the buttons. At 480 by 280 the text is 242 high, and the
    // buttons, 72 wide, start at 320 and 404.
    text.setGeometry(0, 0, width(), height() - 38);
    cmduloz.move(width() - 160, height() - 30);
    cmdkoniec.move(width() - 76, height() - 30);
}

bool frmedit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &text || event->type() != QEvent::KeyPress) return gui::Form::eventFilter(watched, event);

    const auto& key = *static_cast<QKeyEvent*>(event);
    const bool is_enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    // Returning false leaves the key to the editor, so a plain Enter still starts a new line. Only
    // Ctrl+Enter in an editable text is consumed, and it stores through the button's own path.
    if (!lciedit || !is_enter || !key.modifiers().testFlag(Qt::ControlModifier)) return false;
    cmduloz.click();
    return true;
}

}  // namespace virmo::controls
