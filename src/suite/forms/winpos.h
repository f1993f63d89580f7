#pragma once

#include "suite/forms/remembered.h"

class QWidget;

namespace virmo::suite {

/// Keeps a window's position and size from one use to the next, for this user on this machine. Without a
/// user, or when the file cannot be read or written, it does nothing.
class winpos {
public:
    /// `key` tells the window from others: as a rule, the form's name.
    winpos(runtime::Runtime& runtime, QWidget& window, std::string_view key)
        : window_(window), place_(runtime, key, Remembered::Scope::user_on_this_machine) {}

    /// Gives the window its saved place, moved onto the screen if that has shrunk since.
    void restorewindpos();
    /// Saves the place that the window has when it is neither maximised nor minimised.
    void savewindpos() const;

private:
    QWidget& window_;
    Remembered place_;
};

}  // namespace virmo::suite
