#pragma once

#include <optional>

#include "platform/report/printer_settings.h"

namespace virmo::report {

/// Shows the print dialog, starting from these settings, and gives those chosen for `Printers::start_job`.
/// Nothing when the person cancels.
std::optional<PrinterSettings> choose_printer(const PrinterSettings& current);

}  // namespace virmo::report
