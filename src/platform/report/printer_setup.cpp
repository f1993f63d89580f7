/*
 * Carries settings to a Qt printer and back, so that what is read from one printer can be stored
 * and applied again. The destination is chosen first, and the remaining settings are applied even
 * when it was not found; the result tells the caller which it was. Colour and duplex settings that
 * are missing leave the printer's own choice in place.
 */
#include "platform/report/printer_setup.h"

#include <QPrinterInfo>

namespace virmo::report {
namespace {

constexpr int grey = 1, colour = 2;
constexpr int one_sided = 1, long_edge = 2, short_edge = 3;

bool choose_destination(QPrinter& printer, const PrinterSettings& settings) {
    // A file takes precedence: the device is then not looked up, so the settings may name a
    // printer that this machine lacks.
    if (!settings.file.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(settings.file));
        return true;
    }
    const QPrinterInfo device = settings.device().empty()
                                    ? QPrinterInfo::defaultPrinter()
                                    : QPrinterInfo::printerInfo(QString::fromStdString(settings.device()));
    if (!device.isNull()) printer.setPrinterName(device.printerName());
    return !device.isNull();
}

}  // namespace

bool set_up(QPrinter& printer, const PrinterSettings& settings) {
    const bool found = choose_destination(printer, settings);
    printer.setFullPage(true);
    printer.setPageOrientation(settings.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
    // A missing or unreadable count is 0 and becomes one copy.
    printer.setCopyCount(std::clamp(settings.number("COPIES"), 1, 999));
    if (const int mode = settings.number("COLOR")) {
        printer.setColorMode(mode == grey ? QPrinter::GrayScale : QPrinter::Color);
    }
    switch (settings.number("DUPLEX")) {
        case one_sided: printer.setDuplex(QPrinter::DuplexNone); break;
        case long_edge: printer.setDuplex(QPrinter::DuplexLongSide); break;
        case short_edge: printer.setDuplex(QPrinter::DuplexShortSide); break;
        default: break;
    }
    return found;
}

PrinterSettings settings_of(const QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    // The page size is the upright one whatever the orientation, which is what `set_paper` takes.
    // Turned sizes would be turned a second time by `paper()`.
    const QSizeF paper = layout.pageSize().size(QPageSize::Millimeter) * millimetre;

    PrinterSettings settings;
    settings.set("DEVICE", printer.printerName().toStdString());
    settings.file = printer.outputFileName().toStdString();
    settings.set("ORIENTATION", layout.orientation() == QPageLayout::Landscape ? 1 : 0);
    settings.set_paper({paper.width(), paper.height()});
    settings.set("COPIES", printer.copyCount());
    settings.set("COLOR", printer.colorMode() == QPrinter::GrayScale ? grey : colour);
    // Qt's automatic mode has no number of its own here and is stored as long edge.
    settings.set("DUPLEX", printer.duplex() == QPrinter::DuplexNone        ? one_sided
                           : printer.duplex() == QPrinter::DuplexShortSide ? short_edge
                                                                           : long_edge);
    return settings;
}

}  // namespace virmo::report
