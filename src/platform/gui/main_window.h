#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include "platform/gui/events.h"
#include "platform/runtime/runtime.h"

namespace virmo::gui {

class Display;

/// The window behind the runtime's `Screen`. While it lives it shows what the screen is told, ticks the
/// runtime's timers in every event loop, and serves `run_events`. Make it right after the runtime: it also
/// gives the machine facts their fonts and colours, and the screen its keyboard layouts.
class MainWindow : public QMainWindow, public Responder {
public:
    explicit MainWindow(runtime::Runtime& runtime);
    /// Takes with it the forms that were opened by name and are still open.
    ~MainWindow() override;

    /// Null when the runtime has none.
    static MainWindow* of(runtime::Runtime& runtime);

    /// Runs when the window ends, while it still has its place.
    std::function<void()> before_end;

    /// Adds a line to those on the window's background.
    void write_line(const std::string& text);
    /// Opens the screen's help file, when it has one.
    void open_help();

    bool respond(const std::function<void()>& step) override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void follow_screen();
    void follow_keyboard();
    void drive_timers();
    void show_menu_bar(const runtime::Menu& bars);

    runtime::Runtime& runtime_;
    /// Menus and timers work in it, whichever form they interrupt.
    db::Session& session_;
    std::unique_ptr<Display> display_;
    QLabel background_;
    QStringList lines_;
    QTimer alarm_;
};

}  // namespace virmo::gui
