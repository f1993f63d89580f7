/*
 * Connects Qt's signals for user actions to hooks that a form can replace at any time. The signals
 * chosen are ones that the setters do not emit, so filling a form runs no hook.
 */
#include "suite/forms/controls.h"

namespace virmo::suite {
namespace {

/// A slot that runs the hook as it is at the time, when it is set.
auto calling(const std::function<void()>& hook) {
    // Captured by reference: a copy taken in the constructor of `txttextbox` would stay empty for
    // good.
    return [&hook] {
        if (hook) hook();
    };
}

}  // namespace

lbllabel::lbllabel(std::string_view caption) {
    setTextFormat(Qt::PlainText);
    set_caption(caption);
}

cmdcommandbutton::cmdcommandbutton(std::string_view caption, std::function<void()> action)
    : on_click(std::move(action)) {
    set_caption(caption);
    // Otherwise Enter in another field of a dialog could press this button.
    setAutoDefault(false);
    gui::on(*this, &QPushButton::clicked, calling(on_click));
}

cmdvyber::cmdvyber(std::function<void()> action) : cmdcommandbutton("...", std::move(action)) {
    setFixedWidth(sizeHint().height() + 4);
}

txttextbox::txttextbox() {
    gui::on(*this, &QLineEdit::textEdited, calling(on_change));
}

std::string edtbox::value() const {
    const QString text = toPlainText();
    // Compares with the text as Qt gave it back, since Qt may change line ends. "a\nb" comes back
    // unchanged; after a "c" is typed at the end it is "a\r\nbc".
    return text == shown_ ? given_ : gui::lines_from_qt(text);
}

void edtbox::set_value(std::string_view value) {
    given_ = value;
    setPlainText(gui::lines_to_qt(value));
    shown_ = toPlainText();
}

chkcheckbox::chkcheckbox(std::string_view caption) : QCheckBox(gui::to_qt(caption)) {
    gui::on(*this, &QCheckBox::clicked, calling(on_change));
}

cbocombobox::cbocombobox() {
    gui::on(*this, &QComboBox::activated, calling(on_change));
}

void cbocombobox::add_item(std::string_view text, std::string_view value, const QIcon& picture) {
    addItem(picture, gui::to_qt(text), gui::to_qt(value));
}

void shramcek3d::fill(int colour) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, gui::colour_to_qt(colour));
    setPalette(colours);
    // Without this the widget would not paint the new background itself.
    setAutoFillBackground(true);
}

QHBoxLayout* button_row(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* button : buttons) row->addWidget(button);
    return row;
}

}  // namespace virmo::suite
