#pragma once

#include <functional>
#include <string>

class QWidget;

namespace virmo::test {

/// Starts Qt without a display, once for the whole process.
void start_qt();

/// Does what a person would do in the next modal window that opens. `act` must close it.
void in_next_window(std::function<void(QWidget&)> act);

/// Saves a picture of the widget as `<name>.png` when `VIRMO_SCREENSHOTS` names a directory.
void screenshot(QWidget& widget, const std::string& name);

}  // namespace virmo::test
