/*
 * Puts the host's messages, notices and file choices on the screen as Qt windows. Message boxes
 * and pickers run their own modal loop and return an answer; a plain notice stays up while the
 * caller goes on, and a timed or awaited one serves events until it is hidden. Nothing here holds
 * a main window: each call looks for one among the application's windows, and falls back to the
 * screen, the stored title or standard error.
 */
#include "platform/gui/window_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <iostream>
#include <map>

#include "platform/gui/convert.h"
#include "platform/gui/main_window.h"

namespace virmo::gui {

using host::Button;

/// A line or two in the upper right corner of the main window, or of the screen.
class NoticeWindow : public QLabel {
public:
    NoticeWindow(const std::string& text, Qt::WindowType type);

protected:
    // Hiding is also the signal that `wait_notice` waits for.
    void keyPressEvent(QKeyEvent*) override { hide(); }
    void mousePressEvent(QMouseEvent*) override { hide(); }
};

namespace {

// The letter after an ampersand is the button's Alt shortcut, so "Án&o" answers to Alt+O.
const std::map<Button, const char*> button_captions = {
    {Button::ok, "OK"},           {Button::cancel, "Zrušiť"},     {Button::abort, "&Prerušiť"},
    {Button::retry, "&Opakovať"}, {Button::ignore, "&Ignorovať"}, {Button::yes, "Án&o"},
    {Button::no, "&Nie"},
};

QMessageBox::Icon icon_of(const host::Message& message) {
    switch (message.icon()) {
        case host::box::error: return QMessageBox::Critical;
        case host::box::question: return QMessageBox::Question;
        case host::box::warning: return QMessageBox::Warning;
        case host::box::information: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

/// Esc and the close box mean Cancel, or OK when that is all there is. Other boxes insist on an answer.
std::map<const QAbstractButton*, Button> add_buttons(QMessageBox& box, const host::Message& message) {
    // Keyed by the button's address, so the result is of use only while the box lives.
    std::map<const QAbstractButton*, Button> answers;
    for (const Button answer : message.buttons()) {
        // With one role for all, Qt keeps their order.
        QPushButton* button = box.addButton(button_captions.at(answer), QMessageBox::ActionRole);
        if (answer == message.default_button()) box.setDefaultButton(button);
        // A lone button needs no such call, since Qt makes it the escape button by itself.
        if (answer == Button::cancel) box.setEscapeButton(button);
        answers[button] = answer;
    }
    return answers;
}

// Searched for anew on each call, because the main window may be made after these dialogs and may
// end before them.
MainWindow* main_window() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* main = dynamic_cast<MainWindow*>(window)) return main;
    }
    return nullptr;
}

QList<QUrl> drive_roots(const host::Files& files) {
    QList<QUrl> roots;
    for (const char drive : files.drives()) {
        // Drive C becomes "C:\", which `native` turns into a path that the picker can open.
        roots.append(QUrl::fromLocalFile(to_qt(files.native(fmt::format("{}:\\", drive)))));
    }
    return roots;
}

void hide_after(QWidget& window, std::optional<host::Milliseconds> time) {
    // Without a time the window stays until something else closes it. As the timer's context, the
    // window may also be destroyed early: the pending call is then dropped.
    if (time) QTimer::singleShot(*time, Qt::PreciseTimer, &window, &QWidget::hide);
}

}  // namespace

NoticeWindow::NoticeWindow(const std::string& text, Qt::WindowType type) : QLabel(nullptr, type) {
    constexpr int inset = 24;
    setObjectName("notice");
    setTextFormat(Qt::PlainText);
    setText(lines_to_qt(text));
    setFrameShape(QFrame::Box);
    setMargin(10);
    // The size must be settled before the move, which counts back from the right edge by the
    // width.
    adjustSize();

    const MainWindow* main = main_window();
    const QRect area =
        main != nullptr && main->isVisible() ? main->geometry() : screen()->availableGeometry();
    // For an area from 0 to 899 across and a notice 200 wide, the left edge falls at 899 - 200 -
    // 24 = 675.
    move(area.right() - width() - inset, area.top() + inset);
    show();
}

WindowDialogs::WindowDialogs(const host::Files& files, std::string title)
    : files_(files), title_(std::move(title)) {}

WindowDialogs::~WindowDialogs() = default;

// The message's own caption wins, then the main window's title, then the title given at
// construction.
std::string WindowDialogs::title_or(const std::string& caption) const {
    if (!caption.empty()) return caption;
    const MainWindow* main = main_window();
    return main != nullptr && !main->windowTitle().isEmpty() ? from_qt(main->windowTitle()) : title_;
}

Button WindowDialogs::show(const host::Message& message) {
    QMessageBox box;
    box.setWindowTitle(to_qt(title_or(message.caption)));
    box.setIcon(icon_of(message));
    // Text from the program may hold angle brackets, which must appear as they are and not be read
    // as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(lines_to_qt(message.text));
    const std::map<const QAbstractButton*, Button> answers = add_buttons(box, message);
    hide_after(box, message.timeout);

    box.exec();
    const auto answer = answers.find(box.clickedButton());
    // When the timeout hides the box, no button was clicked; the null pointer is not in the map,
    // and the answer is `timed_out`.
    return answer == answers.end() ? Button::timed_out : answer->second;
}

void WindowDialogs::notice(const std::string& text) {
    // Repeating a notice that is still up leaves its window alone, so it does not flicker. One
    // that the user has dismissed is no longer visible, and is shown again.
    if (notice_ && notice_->isVisible() && notice_->text() == lines_to_qt(text)) return;
    notice_ = std::make_unique<NoticeWindow>(text, Qt::ToolTip);
    paint_now();
}

void WindowDialogs::wait_notice(const std::string& text, std::optional<host::Milliseconds> time) {
    // Both kinds of notice use the same corner, so a standing one is removed first.
    clear_notice();
    // A pop-up gets the next key or click, wherever it falls. A timed notice may come from a run in the
    // background, and must not take the keyboard from whatever the user is doing.
    NoticeWindow window(text, time ? Qt::ToolTip : Qt::Popup);
    hide_after(window, time);
    // The constructor has already shown the window, so the wait ends only once a key, a click or
    // the timer hides it. The window must stay in scope until then, as the condition refers to it.
    serve_until([&window] { return window.isHidden(); });
}

void WindowDialogs::clear_notice() {
    notice_.reset();
}

void WindowDialogs::write_line(const std::string& text) {
    if (MainWindow* main = main_window()) {
        main->write_line(text);
    } else {
        std::cerr << text << '\n';
    }
}

std::optional<std::string> WindowDialogs::choose_directory(const std::string& start,
                                                           const std::string& caption) {
    QFileDialog picker;
    picker.setFileMode(QFileDialog::Directory);
    picker.setOption(QFileDialog::ShowDirsOnly);
    picker.setLabelText(QFileDialog::FileName, "Adresár:");
    return pick(picker, start, caption);
}

std::optional<std::string> WindowDialogs::choose_file(const std::string& extension,
                                                      const std::string& caption) {
    QFileDialog picker;
    picker.setFileMode(QFileDialog::ExistingFile);
    picker.setLabelText(QFileDialog::FileName, "Súbor:");
    QStringList filters{"Všetky súbory (*)"};
    // For "txt" this gives "Súbory txt (*.txt)". It goes first because the picker starts with the
    // first filter.
    if (!extension.empty()) filters.prepend(QString("Súbory %1 (*.%1)").arg(to_qt(extension)));
    picker.setNameFilters(filters);
    return pick(picker, {}, caption);
}

/// Asks again until the choice lies on one of the suite's drives.
std::optional<std::string> WindowDialogs::pick(QFileDialog& picker, const std::string& start,
                                               const std::string& caption) {
    picker.setWindowTitle(to_qt(title_or(caption)));
    picker.setLabelText(QFileDialog::LookIn, "Kde hľadať:");
    picker.setLabelText(QFileDialog::FileType, "Typ:");
    picker.setLabelText(QFileDialog::Accept, "Vybrať");
    picker.setLabelText(QFileDialog::Reject, "Zrušiť");
    picker.setViewMode(QFileDialog::List);
    picker.setSidebarUrls(drive_roots(files_));
    // An empty or vanished start directory falls back to the current one, which is how
    // `choose_file` always begins.
    const bool can_start = !start.empty() && files_.is_directory(start);
    picker.setDirectory(to_qt(files_.native(can_start ? start : files_.current_directory())));

    while (picker.exec() == QDialog::Accepted) {
        // `from_native` gives nothing for a place outside the suite's drives; the user is then
        // told, and the same picker opens again. Cancelling ends the loop with an empty result.
        if (auto path = files_.from_native(from_qt(picker.selectedFiles().value(0)))) return path;
        message("Zvolené miesto neleží na žiadnom z diskov programu.", host::box::warning, caption);
    }
    return {};
}

}  // namespace virmo::gui
