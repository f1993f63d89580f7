#pragma once

namespace virmo::report {

/// Qt finds the fonts and the printers. In a program that has no display and so has not started it, this
/// starts it off screen, for the rest of the run.
void require_toolkit();

}  // namespace virmo::report
