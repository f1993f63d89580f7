#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/guards.h"

namespace virmo::gui {

/// A connection of our own to the X server, for what Qt cannot do: finding out without aborting whether there
/// is one, and switching keyboard layouts.
class Display : Pinned {
public:
    /// Null when `DISPLAY` is not set, or its server does not answer or refuses us.
    static std::unique_ptr<Display> connect();
    virtual ~Display() = default;

    /// By the suite's ids, in the desktop's order; none when the server does not tell.
    virtual std::vector<std::string> layouts() const = 0;
    virtual std::size_t active_layout() const = 0;
    virtual void activate_layout(std::size_t position) = 0;
};

/// The suite's ids of layouts as X names them: "us,sk" with the variants ",qwerty". A layout that the suite
/// has no use for is "00000000".
std::vector<std::string> layout_ids(std::string_view names, std::string_view variants);

}  // namespace virmo::gui
