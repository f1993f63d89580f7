/*
 * Acts on widgets as a person does, finding them by their visible text and sending them mouse and
 * key events. `captioned` serves the lookup of buttons, labelled fields and menu entries and
 * throws when nothing matches, while `window_titled` returns null. A modal box is answered by an
 * action queued beforehand.
 */
#include "support/qt/user.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <stdexcept>

namespace virmo::test {
namespace {

/// The first of them that shows that caption.
template <typename T>
T& captioned(const QList<T*>& candidates, const std::string& caption) {
    for (T* candidate : candidates) {
        // Mnemonic marks are dropped, so "&Save" is found as "Save".
        if (candidate->isVisible() && candidate->text().remove('&').toStdString() == caption)
            return *candidate;
    }
    throw std::runtime_error("Nothing visible reads \"" + caption + '"');
}

}  // namespace

void settle() {
    QCoreApplication::processEvents();
    // Objects given to `deleteLater` can survive `processEvents`, so their deletion is carried out
    // explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget* window_titled(const std::string& title) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowTitle().toStdString() == title) return window;
    }
    return nullptr;
}

QAbstractButton& button(const QWidget& window, const std::string& caption) {
    return captioned(window.findChildren<QAbstractButton*>(), caption);
}

QWidget& field(const QWidget& window, const std::string& label) {
    QWidget* control = captioned(window.findChildren<QLabel*>(), label).buddy();
    if (control == nullptr) throw std::runtime_error("The label \"" + label + "\" has no control");
    return *control;
}

std::vector<std::string> labels(const QWidget& window) {
    std::vector<std::string> texts;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty()) texts.push_back(label->text().toStdString());
    }
    return texts;
}

void click(QWidget& widget) {
    // These answer only on their mark and their text, which need not reach the middle.
    const bool has_mark = widget.inherits("QCheckBox") || widget.inherits("QRadioButton");
    const QPoint middle = widget.rect().center();
    QTest::mouseClick(&widget, Qt::LeftButton, {}, has_mark ? QPoint(6, middle.y()) : middle);
}

void press(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // As from a keyboard, the key goes to the focus widget of the window, and to `widget` itself
    // only if there is none.
    QWidget* focus = widget.window()->focusWidget();
    QTest::keyClick(focus != nullptr ? focus : &widget, key, modifiers);
}

void type(QWidget& control, const std::string& text) {
    control.setFocus();
    // The old text is selected and deleted first, so an empty `text` just clears the control.
    QTest::keyClick(&control, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&control, Qt::Key_Delete);
    for (const QChar letter : QString::fromStdString(text)) {
        // Letters carry their text rather than a key code, so "č" needs no key of its own.
        QTest::sendKeyEvent(QTest::Click, &control, letter == '\n' ? Qt::Key_Return : Qt::Key_unknown,
                            QString(letter), {});
    }
}

void choose(const QWidget& menu, const std::vector<std::string>& captions) {
    QAction& bar = captioned(menu.actions(), captions.front());
    if (captions.size() == 1) return bar.trigger();
    // Each call takes off one caption. The list must not be empty, and all captions but the last
    // must name an entry with a submenu.
    choose(*bar.menu(), {captions.begin() + 1, captions.end()});
}

void answer_next_box(const std::string& caption) {
    // Call this before the box opens; the caption is copied because the action runs later.
    in_next_window([caption](QWidget& box) { click(box, caption); });
}

}  // namespace virmo::test
