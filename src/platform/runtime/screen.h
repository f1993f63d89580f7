#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/observed.h"

namespace virmo::runtime {

class Runtime;

/// One bar of a menu. Without a caption it is a separator; with items it opens a sub-menu.
struct MenuItem {
    std::string caption;
    std::function<void()> action;
    std::string picture;  ///< the name of its icon, such as "send" or "preferences"
    std::vector<MenuItem> items;
};
using Menu = std::vector<MenuItem>;

enum class WindowState { normal, minimized, maximized };

/// The keyboard layouts of the desktop, by the suite's ids of eight hexadecimal digits.
class Keyboard : Pinned {
public:
    /// In the desktop's order; never empty.
    std::vector<std::string> layouts{"00000409"};
    /// The position of the layout in use.
    Observed<std::size_t> position;
    /// Set by the windows layer: the user may have switched layouts since `position` was assigned.
    std::function<std::size_t()> desktop_position;

    const std::string& active() const { return layouts.at(current()); }
    /// Before the first comes the last.
    void activate_previous() { position = (current() + layouts.size() - 1) % layouts.size(); }
    /// After the last comes the first.
    void activate_next() { position = (current() + 1) % layouts.size(); }
    /// By its id, in either case. False, changing nothing, when the desktop has no layout of that id.
    bool activate(std::string_view id);

private:
    std::size_t current() const { return desktop_position ? desktop_position() : position.get(); }
};

/// The program's main window and its event loop, as the engines know them. By itself it only keeps what it is
/// told, which is all that a run without a display needs; the windows layer hooks the assignments.
class Screen : Pinned {
public:
    explicit Screen(Runtime& runtime) : runtime_(runtime) {}

    Observed<std::string> caption;
    /// Follows what the user does to the window.
    Observed<WindowState> state;
    Observed<bool> visible;
    /// An empty one removes the bar.
    Observed<Menu> menu_bar;
    /// What a right click on the window opens.
    Menu shortcut_menu;
    /// What F1 opens; empty for no help.
    std::string help_file;
    Keyboard keyboard;

    /// Serves the user and the timers until `end_events` or `quit`. Without a display only the timers can end
    /// it, so it also returns once they are all stopped.
    void run_events();
    /// Ends the innermost `run_events` or, when none runs, makes the next one return at once.
    void end_events() { ending_ = true; }
    /// Ends every `run_events` from now on, so that the program gets to its end.
    void quit() { quitting_ = true; }
    bool quitting() const { return quitting_; }

    /// Set by the windows layer: serves the user and the timers until the condition holds.
    std::function<void(const std::function<bool()>& done)> serve_until;

private:
    void serve_timers_until(const std::function<bool()>& done);

    Runtime& runtime_;
    bool ending_ = false;
    bool quitting_ = false;
};

}  // namespace virmo::runtime
