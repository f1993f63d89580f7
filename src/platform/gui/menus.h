#pragma once

#include "platform/host/files.h"
#include "platform/runtime/screen.h"

class QMenu;
class QPoint;
class QWidget;

namespace virmo::gui {

/// Adds the bars to a `QMenu` or a `QMenuBar`. Their actions are run by the window that it belongs to.
void add_bars(QWidget& menu, const runtime::Menu& bars, const host::Files& files);

/// Opens a shortcut menu of the widget at a point of the screen, and does not wait for the choice. The menu
/// deletes itself when it closes; without bars there is none.
QMenu* pop_up(QWidget& owner, const QPoint& position, const runtime::Menu& bars, const host::Files& files);

}  // namespace virmo::gui
