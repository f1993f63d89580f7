#pragma once

#include "platform/report/printers.h"
#include "platform/runtime/runtime.h"

namespace virmo::printing {

/// The windows that reports need. By itself it stands for a program without any: the print dialog is
/// accepted as it is offered, and a preview or the designer is an `unsupported` error.
class ReportWindows : Pinned {
public:
    /// Begins a print job, or gives null when the person cancels.
    using StartJob = std::function<std::unique_ptr<report::Output>()>;

    struct Extent {
        int width = 0;
        int height = 0;
    };
    /// A place in pixels, from the top left corner of the main window.
    struct Area {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;

        friend bool operator==(const Area&, const Area&) = default;
    };

    virtual ~ReportWindows() = default;

    /// Nothing when the person cancels.
    virtual std::optional<report::PrinterSettings> choose_printer(const report::PrinterSettings& offered) {
        return offered;
    }
    /// Finishing the output shows the pages. Printing from the preview is offered when `start_job` is set.
    /// Without an area the window takes a size of its own.
    virtual std::unique_ptr<report::Output> preview(const std::string& caption, StartJob start_job,
                                                    std::optional<Area> area = {});
    /// Returns when the designer is closed.
    virtual void design(db::Session& session, const std::string& path);

    /// A bare square window with that side in pixels, which stays for as long as the result is held.
    virtual std::shared_ptr<void> placeholder(int) { return {}; }
    virtual Extent main_window_size() { return {}; }
    /// Whether the form stands on the desktop by itself, not over the main window.
    virtual bool is_top_level(const runtime::Form&) { return false; }
};

/// A program's printers and report windows: `runtime.service<PrintRoom>()`.
class PrintRoom {
public:
    std::shared_ptr<report::Printers> printers = std::make_shared<report::SystemPrinters>();
    /// `register_report_forms` puts the real ones here.
    std::shared_ptr<ReportWindows> windows = std::make_shared<ReportWindows>();

    /// The program's current printer: the default one until another is set. Nothing on a machine without any.
    std::optional<report::PrinterSettings> current() const {
        return current_ ? current_ : printers->settings_of("");
    }
    void set_current(report::PrinterSettings settings) { current_ = std::move(settings); }
    /// False, and the current printer stays, when there is no such printer.
    bool switch_to(const std::string& name);

private:
    std::optional<report::PrinterSettings> current_;
};

}  // namespace virmo::printing
