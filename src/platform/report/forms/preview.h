#pragma once

#include <functional>
#include <optional>

#include "platform/report/output.h"

namespace virmo::report {

/// A part of the screen, in pixels.
struct ScreenArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct PreviewOptions {
    std::string caption = "Náhľad";
    /// 1 to 9: 10, 25, 50, 75, 100, 150, 200, 300 and 500 %.
    int zoom_step = 5;
    /// Begins a print job for the pages, or gives null when the person cancels. Without it the preview does
    /// not offer printing.
    std::function<std::unique_ptr<Output>()> start_printing;
    /// Where the window goes; without it, it takes a size of its own.
    std::optional<ScreenArea> area;
};

/// Collects pages. Finishing it shows them one at a time, and returns when the window is closed.
std::unique_ptr<Output> preview_output(PreviewOptions options);

}  // namespace virmo::report
