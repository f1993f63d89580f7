/*
 * Reaches the machine's printers in two ways. A laid out job checks its printer at once, spools
 * its pages, and draws them when it is finished. Raw pieces go past Qt to the `lp` command. The
 * public methods call `require_toolkit` before they touch Qt's printing or process classes.
 */
#include "platform/report/printers.h"

#include <QProcess>

#include "platform/report/painter.h"
#include "platform/report/printer_setup.h"
#include "platform/report/spool.h"
#include "platform/report/toolkit.h"

namespace virmo::report {
namespace {

class PrintJob final : public Output {
public:
    PrintJob(const PrinterSettings& settings, const std::string& title) {
        if (!set_up(printer_, settings))
            fail(Errc::file_not_found, "There is no printer \"{}\"", settings.device());
        printer_.setDocName(QString::fromStdString(title));
    }

    void add(const Page& page) override { pages_.add(page); }

    /// The pages wait until now because a job that has begun cannot be taken back from the print queue.
    void finish() override {
        PagedPainter painter(printer_);
        // Read back one at a time, so the spooled pages need not all be in memory together.
        for (std::size_t index = 0; index < pages_.size(); ++index) painter.add(pages_.read(index));
        painter.finish();
    }

private:
    QPrinter printer_{QPrinter::HighResolution};
    Spool pages_;
};

}  // namespace

std::optional<PrinterSettings> SystemPrinters::settings_of(const std::string& name) {
    require_toolkit();
    PrinterSettings wanted;
    wanted.set("DEVICE", name);
    QPrinter printer;
    if (!set_up(printer, wanted)) return {};
    // Qualified because the method's own name hides the free function.
    return report::settings_of(printer);
}

std::unique_ptr<Output> SystemPrinters::start_job(const PrinterSettings& settings, const std::string& title) {
    require_toolkit();
    return std::make_unique<PrintJob>(settings, title);
}

void SystemPrinters::send_raw(const std::string& name, std::span<const std::string> pieces) {
    require_toolkit();
    // Raw keeps the print system from converting the bytes, which are already in the printer's
    // language.
    QStringList arguments{"-o", "raw"};
    if (!name.empty()) arguments << "-d" << QString::fromStdString(name);

    QProcess queue;
    queue.start("lp", arguments);
    for (const std::string& piece : pieces) queue.write(piece.data(), std::ssize(piece));
    // `lp` reads its input to the end, so without this it would go on waiting for more.
    queue.closeWriteChannel();
    if (!queue.waitForFinished() || queue.exitStatus() != QProcess::NormalExit || queue.exitCode() != 0) {
        fail(Errc::write_failed, "The printer \"{}\" does not take the job: {}", name,
             queue.readAllStandardError().trimmed().toStdString());
    }
}

}  // namespace virmo::report
