/*
 * Shows the system's print dialog over the active window: the given settings are put into a
 * temporary printer, the dialog changes it, and the new settings are read back from it.
 */
#include "platform/report/forms/print_dialog.h"

#include <QApplication>
#include <QPrintDialog>

#include "platform/report/printer_setup.h"

namespace virmo::report {

std::optional<PrinterSettings> choose_printer(const PrinterSettings& current) {
    QPrinter printer;
    set_up(printer, current);

    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle("Tlač zostavy");
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    if (dialog.exec() != QDialog::Accepted) return {};
    return settings_of(printer);
}

}  // namespace virmo::report
