/*
 * Ties a Qt window to the runtime's screen in both directions. The constructor registers the
 * window, reports the desktop's fonts and colours, then hangs handlers on the screen's observed
 * properties, so that an assignment in the runtime changes the window. Changes that the user makes
 * come back through the Qt event handlers. Menus, timers and the closing of the window go through
 * `respond`, which enters the session taken at construction and guards against errors. The
 * destructor undoes the handlers, so the runtime must outlive the window.
 */
#include "platform/gui/main_window.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>

#include "platform/gui/convert.h"
#include "platform/gui/display.h"
#include "platform/gui/menus.h"
#include "platform/gui/windows.h"
#include "platform/host/machine_facts.h"

namespace virmo::gui {
namespace {

using runtime::WindowState;

// With 25 lines standing, the next one pushes out the oldest.
constexpr qsizetype most_lines = 25;

/// The suite's indexes of the desktop's colours.
constexpr std::pair<int, QPalette::ColorRole> colour_roles[] = {
    {5, QPalette::Base},
    {8, QPalette::Text},
    {host::MachineFacts::highlight_colour, QPalette::Highlight},
    {14, QPalette::HighlightedText},
    {15, QPalette::Button},
    {16, QPalette::Dark},
    {18, QPalette::ButtonText},
    {23, QPalette::ToolTipText},
    {24, QPalette::ToolTipBase},
};

void describe_desktop(host::MachineFacts& facts) {
    facts.message_font = from_qt(QApplication::font("QMessageBox").family());
    facts.menu_font = from_qt(QApplication::font("QMenu").family());
    for (const auto& [index, role] : colour_roles) {
        facts.colours[index] = colour_from_qt(QApplication::palette().color(role));
    }
}

// Minimized is tested first, because Qt can hold a window both minimized and maximized at once;
// such a window counts as minimized.
WindowState state_of(const QWidget& window) {
    if (window.isMinimized()) return WindowState::minimized;
    return window.isMaximized() ? WindowState::maximized : WindowState::normal;
}

// The early return also ends a circle: `changeEvent` assigns the screen's state, that assignment
// calls this function again, and by then the window is already in the state asked for.
void put_in_state(QWidget& window, WindowState state) {
    if (state == state_of(window)) return;
    window.setWindowState(state == WindowState::minimized   ? Qt::WindowMinimized
                          : state == WindowState::maximized ? Qt::WindowMaximized
                                                            : Qt::WindowNoState);
}

/// Shows the value now and after every assignment.
template <typename T, typename Show>
void follow(Observed<T>& property, Show show) {
    // The handler stays attached after this call, so whatever `show` captures must live until
    // `on_assign` is replaced or cleared.
    property.on_assign = show;
    show(property.get());
}

}  // namespace

MainWindow::MainWindow(runtime::Runtime& runtime) : runtime_(runtime), session_(runtime.session()) {
    runtime.service<Windows>().main = this;
    describe_desktop(runtime.service<host::MachineFacts>());

    background_.setTextFormat(Qt::PlainText);
    background_.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // With an ignored size hint, long or numerous lines cannot force the window to grow.
    background_.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    background_.setMargin(8);
    background_.setBackgroundRole(QPalette::Base);
    background_.setAutoFillBackground(true);
    setCentralWidget(&background_);
    resize(900, 600);

    follow_screen();
    follow_keyboard();
    drive_timers();
}

MainWindow::~MainWindow() {
    // Runs before anything is taken down: `of` still finds this window, its forms still exist and
    // the screen's handlers still work.
    if (before_end) respond(before_end);
    Windows& windows = runtime_.service<Windows>();
    // The forms go while `main` is still set, so code that runs as they are deleted can still
    // reach this window through `of`.
    windows.delete_forms();
    windows.main = nullptr;

    runtime::Screen& screen = runtime_.screen;
    // These handlers captured `this`, and the screen lives on in the runtime. Left in place, the
    // next assignment would call into a destroyed window. A handler added in `follow_screen` or
    // `follow_keyboard` needs its reset here.
    screen.caption.on_assign = nullptr;
    screen.state.on_assign = nullptr;
    screen.visible.on_assign = nullptr;
    screen.menu_bar.on_assign = nullptr;
    screen.keyboard.position.on_assign = nullptr;
    screen.keyboard.desktop_position = nullptr;
    screen.serve_until = nullptr;
}

MainWindow* MainWindow::of(runtime::Runtime& runtime) {
    return runtime.service<Windows>().main;
}

void MainWindow::follow_screen() {
    runtime::Screen& screen = runtime_.screen;
    follow(screen.caption, [this](const std::string& caption) { setWindowTitle(to_qt(caption)); });
    follow(screen.state, [this](WindowState state) { put_in_state(*this, state); });
    follow(screen.menu_bar, [this](const runtime::Menu& bars) { show_menu_bar(bars); });
    // Visibility comes last, so the window first appears with its caption, state and menu bar
    // already in place.
    follow(screen.visible, [this](bool visible) { setVisible(visible); });
    screen.serve_until = serve_until;
}

void MainWindow::follow_keyboard() {
    // On any other platform `display_` stays null, and the keyboard keeps its layouts and gets no
    // handlers from here.
    if (QApplication::platformName() == "xcb") display_ = Display::connect();
    if (!display_ || display_->layouts().empty()) return;

    runtime::Keyboard& keyboard = runtime_.screen.keyboard;
    keyboard.layouts = display_->layouts();
    keyboard.position.on_assign = [this](std::size_t position) { display_->activate_layout(position); };
    // The user may add layouts while we run.
    keyboard.desktop_position = [this, &keyboard] {
        // The remainder keeps the position within the list read at the start. With 2 known
        // layouts, a third one added later has index 2 and is given as 2 % 2 = 0.
        return display_->active_layout() % keyboard.layouts.size();
    };
}

/// Any step may start or stop a timer, so the alarm is set anew whenever the program is about to rest.
void MainWindow::drive_timers() {
    // It fires once for each start; the handler below starts it again before the event loop next
    // sleeps.
    alarm_.setSingleShot(true);
    on(alarm_, &QTimer::timeout, *this, [this] { runtime_.run_timers(); });
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &alarm_, [this] {
        // Starting an alarm that is already running replaces its old wait with the new one.
        if (const std::optional<host::Milliseconds> wait = runtime_.time_to_next_timer()) alarm_.start(*wait);
    });
}

void MainWindow::show_menu_bar(const runtime::Menu& bars) {
    // A new bar, because Qt keeps the old one until the action that may be asking for this has returned.
    auto* bar = new QMenuBar(this);
    add_bars(*bar, bars, runtime_.files);
    setMenuBar(bar);
    bar->setVisible(!bars.empty());
}

void MainWindow::write_line(const std::string& text) {
    lines_.append(lines_to_qt(text));
    if (lines_.size() > most_lines) lines_.removeFirst();
    background_.setText(lines_.join('\n'));
    // Paints at once rather than at the next turn of the event loop, so the line shows even while
    // a long step is running.
    background_.repaint();
}

void MainWindow::open_help() {
    const std::string& file = runtime_.screen.help_file;
    if (!file.empty()) runtime_.programs.open_document(runtime_.files.native(file));
}

bool MainWindow::respond(const std::function<void()>& step) {
    const runtime::SessionGuard in_session(runtime_, session_);
    return runtime_.guarded(step);
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) runtime_.screen.state = state_of(*this);
    QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Qt would hide the window on an accepted close. Refusing it leaves the decision to the
    // shutdown handler, or to `quit` when there is none.
    event->ignore();
    // A copy, because the shut-down removes its own handler.
    if (const std::function<void()> handler = runtime_.shutdown_handler) {
        respond(handler);
    } else {
        runtime_.screen.quit();
    }
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
    respond([&] { pop_up(*this, event->globalPos(), runtime_.screen.shortcut_menu, runtime_.files); });
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // `respond` is needed here because `open_help` itself catches nothing, and opening the
    // document may fail.
    if (event->key() == Qt::Key_F1) respond([this] { open_help(); });
}

}  // namespace virmo::gui
