#pragma once

#include <functional>

#include "platform/report/output.h"

namespace virmo::report {

struct PreviewOptions {
    std::string caption = "Náhľad";
    /// 1 to 9: 10, 25, 50, 75, 100, 150, 200, 300 and 500 %.
    int zoom_step = 5;
    /// Begins a print job for the pages, or gives null when the person cancels. Without it the preview does
    /// not offer printing.
    std::function<std::unique_ptr<Output>()> start_printing;
};

/// Collects pages. Finishing it shows them one at a time, and returns when the window is closed.
std::unique_ptr<Output> preview_output(PreviewOptions options);

}  // namespace virmo::report
