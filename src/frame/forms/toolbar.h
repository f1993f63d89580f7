#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::frame {

/// Puts the toolbar on the main window, where it stays until the variable `otoolbar` is released. Its button
/// "Koniec" ends the work. Each of the others calls a method of the active form, and is enabled while that
/// form has the method and the button's switch (`ltlbnew` and its like) is on; the object's method `refresh`
/// looks at the switches anew.
void show_toolbar(runtime::Runtime& runtime);

}  // namespace virmo::frame
