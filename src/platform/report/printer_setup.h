#pragma once

#include <QPrinter>

#include "platform/report/printer_settings.h"

namespace virmo::report {

/// Sets a printer up. False when the settings name neither a printer that exists nor a file.
bool set_up(QPrinter& printer, const PrinterSettings& settings);

PrinterSettings settings_of(const QPrinter& printer);

}  // namespace virmo::report
