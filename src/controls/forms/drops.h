#pragma once

#include "platform/runtime/runtime.h"

class QWidget;

namespace virmo::controls {

/// From now on, what is dropped on the widget goes to the active form's method `dragdrop`, with the name of
/// the widget that it came from and the point.
void pass_drops_on(QWidget& target, const runtime::Runtime& runtime);

}  // namespace virmo::controls
