// The regional and the English keyboard layout.

#include <algorithm>

#include "frame/startapp.h"

namespace virmo::frame {

namespace {

/// A desktop tells its layouts only by stepping through them; none is expected to have more.
constexpr int most_layouts = 6;

constexpr std::string_view slovak = "0000041B";
constexpr std::string_view slovak_qwerty = "0001041B";
constexpr std::string_view czech_qwerty = "00010405";
constexpr std::string_view english[] = {"00000409", "00010409", "00000809", "00020409", "00000452"};

}  // namespace

void startapp::scan_keyboard_layouts() {
    runtime::Keyboard& keyboard = runtime_.screen.keyboard;
    const std::string start = keyboard.active();

    bool has_slovak = false;
    bool has_qwerty = false;
    for (int step = 0; step < most_layouts; ++step) {
        keyboard.activate_previous();
        const std::string& id = keyboard.active();
        has_slovak = has_slovak || id == slovak || id == slovak_qwerty;
        has_qwerty = has_qwerty || id == slovak_qwerty || id == czech_qwerty;
        if (std::ranges::count(english, id) > 0) cdefaeng = id;
    }

    if (has_slovak) {
        cpovkodkl = has_qwerty ? slovak_qwerty : slovak;
    } else {
        cpovkodkl = cdefaeng.empty() ? start : cdefaeng;
    }
}

void startapp::actikeylayout(bool regional) {
    const std::string& wanted = regional ? cpovkodkl : cdefaeng;
    if (!lkeyenswitch || wanted.empty()) return;

    runtime::Keyboard& keyboard = runtime_.screen.keyboard;
    for (int step = 0; step < most_layouts && keyboard.active() != wanted; ++step)
        keyboard.activate_previous();
}

}  // namespace virmo::frame
