/*
 * Switches keyboard layouts by id and runs the event loop, through the hook `serve_until` if it is
 * set and otherwise on timers alone.
 */
#include "platform/runtime/screen.h"

#include <algorithm>

#include "platform/base/text.h"
#include "platform/runtime/runtime.h"

namespace virmo::runtime {

bool Keyboard::activate(std::string_view id) {
    const auto found = std::ranges::find_if(
        layouts, [&](const std::string& layout) { return text::equal_ignoring_case(layout, id); });
    if (found == layouts.end()) return false;
    position = static_cast<std::size_t>(found - layouts.begin());
    return true;
}

void Screen::run_events() {
    const auto done = [this] { return ending_ || quitting_; };
    if (serve_until) {
        serve_until(done);
    } else {
        serve_timers_until(done);
    }
    // Cleared on the way out, so that a loop around this one goes on. `quitting_` stays set and
    // ends that one too.
    ending_ = false;
}

void Screen::serve_timers_until(const std::function<bool()>& done) {
    while (!done()) {
        const std::optional<host::Milliseconds> wait = runtime_.time_to_next_timer();
        // With no timer counting, nothing is left here that could end the loop.
        if (!wait) return;
        runtime_.clock.sleep(*wait);
        runtime_.run_timers();
    }
}

}  // namespace virmo::runtime
