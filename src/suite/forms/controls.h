#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/gui/convert.h"
#include "platform/gui/events.h"

/// The plain controls of the base library `hlavna`: Qt's widgets with the suite's texts and hooks. Hold them
/// as members of a form and put them into its layout. The hooks run for what the user does, not for what the
/// program sets, and they may throw.
namespace virmo::suite {

/// A label. Its text is never taken for markup.
class lbllabel : public QLabel {
public:
    explicit lbllabel(std::string_view caption = {});

    std::string caption() const { return gui::from_qt(text()); }
    void set_caption(std::string_view caption) { setText(gui::lines_to_qt(caption)); }
};

/// A command button.
class cmdcommandbutton : public QPushButton {
public:
    explicit cmdcommandbutton(std::string_view caption = {}, std::function<void()> action = {});

    std::function<void()> on_click;

    std::string caption() const { return gui::from_qt(text()); }
    void set_caption(std::string_view caption) { setText(gui::to_qt(caption)); }
};

/// The small button "..." beside a field, which opens a choice.
class cmdvyber : public cmdcommandbutton {
public:
    explicit cmdvyber(std::function<void()> action = {});
};

/// A text box of one line.
class txttextbox : public QLineEdit {
public:
    txttextbox();

    /// After each key that changed the text.
    std::function<void()> on_change;

    std::string value() const { return gui::from_qt(text()); }
    void set_value(std::string_view value) { setText(gui::to_qt(value)); }
};

/// A text box of many lines.
class edtbox : public QPlainTextEdit {
public:
    edtbox() { setTabChangesFocus(true); }

    /// Exactly what was set until the text is edited; from then on with CR LF between its lines.
    std::string value() const;
    void set_value(std::string_view value);

private:
    std::string given_;
    QString shown_;
};

/// A check box.
class chkcheckbox : public QCheckBox {
public:
    explicit chkcheckbox(std::string_view caption = {});

    std::function<void()> on_change;
};

/// A drop-down list whose items show a text and carry a value.
class cbocombobox : public QComboBox {
public:
    cbocombobox();

    /// Also when the user chooses the same item again.
    std::function<void()> on_change;

    void add_item(std::string_view text, std::string_view value, const QIcon& picture = {});
    /// Empty when no item is chosen.
    std::string value() const { return gui::from_qt(currentData().toString()); }
    /// Chooses the first item with that value, or none.
    void set_value(std::string_view value) { setCurrentIndex(findData(gui::to_qt(value))); }
};

/// A sunken frame: a rule between parts of a form, or a swatch.
class shramcek3d : public QFrame {
public:
    shramcek3d() { setFrameStyle(QFrame::Panel | QFrame::Sunken); }

    /// Red in the low byte.
    int colour() const { return gui::colour_from_qt(palette().color(QPalette::Window)); }
    void fill(int colour);
};

/// The buttons side by side at the right edge, for the foot of a form's layout.
QHBoxLayout* button_row(std::initializer_list<QWidget*> buttons);

}  // namespace virmo::suite
