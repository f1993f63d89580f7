#pragma once

#include <optional>
#include <span>

#include "platform/report/output.h"
#include "platform/report/printer_settings.h"

namespace virmo::report {

/// The printers of a workstation. Tests put one in its place that remembers what it was given.
class Printers : Pinned {
public:
    virtual ~Printers() = default;

    /// How a printer, or for no name the default one, is set up. Nothing when there is no such printer.
    virtual std::optional<PrinterSettings> settings_of(const std::string& name) = 0;
    /// Begins a job on the printer that the settings name; paper and orientation are those of the pages.
    /// Throws `file_not_found` when there is no such printer.
    virtual std::unique_ptr<Output> start_job(const PrinterSettings& settings, const std::string& title) = 0;
    /// Sends the pieces as one job past the printer's driver. Throws `write_failed`.
    virtual void send_raw(const std::string& name, std::span<const std::string> pieces) = 0;
};

/// The machine's own printers.
class SystemPrinters final : public Printers {
public:
    std::optional<PrinterSettings> settings_of(const std::string& name) override;
    std::unique_ptr<Output> start_job(const PrinterSettings& settings, const std::string& title) override;
    void send_raw(const std::string& name, std::span<const std::string> pieces) override;
};

}  // namespace virmo::report
