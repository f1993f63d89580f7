#pragma once

#include "platform/gui/main_window.h"
#include "support/qt/user.h"
#include "support/workstation.h"

namespace virmo::test {

/// The first base of a fixture that has widgets among its members.
struct WithQt {
    WithQt() { start_qt(); }
};

/// A workstation with a main window, whose reported errors are kept. Its message boxes are scripted. Needs
/// `virmo::gui`.
struct Desk : WithQt {
    Desk() {
        runtime.error_handler = [this](const Error& error) { errors.emplace_back(error.what()); };
    }

    std::vector<std::string> errors;
    Drives drives;
    Workstation pc{drives};
    runtime::Runtime& runtime = pc.runtime;
    gui::MainWindow window{runtime};
};

}  // namespace virmo::test
