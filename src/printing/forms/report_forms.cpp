/*
 * Connects printing with the desktop: it supplies the windows that printing asks for and makes the
 * report forms known by name. `register_report_forms` stores a `DesktopWindows` in the print room,
 * so printing can reach the printer dialog, preview and designer through the `ReportWindows`
 * interface. It has to run before a form is opened by name, as `frm_fdf::do_tlac` does with the
 * report selection.
 */
#include "printing/forms/report_forms.h"

#include <QWindow>

#include "platform/gui/main_window.h"
#include "platform/report/forms/designer.h"
#include "platform/report/forms/preview.h"
#include "platform/report/forms/print_dialog.h"
#include "printing/forms/e_dostlac.h"
#include "printing/forms/e_expexcel.h"
#include "printing/forms/e_prehlad.h"
#include "printing/forms/e_repoexpnew.h"
#include "printing/forms/e_reposa.h"
#include "printing/print_room.h"

namespace virmo::printing {
namespace {

// Looks up the main window at each use instead of keeping it, since there may be none; the methods
// that need it have a fallback for that case. The runtime is held by reference and must outlive
// this object.
class DesktopWindows final : public ReportWindows {
public:
    explicit DesktopWindows(runtime::Runtime& runtime) : runtime_(runtime) {}

    std::optional<report::PrinterSettings> choose_printer(const report::PrinterSettings& offered) override {
        return report::choose_printer(offered);
    }

    std::unique_ptr<report::Output> preview(const std::string& caption, StartJob start_job,
                                            std::optional<Area> area) override {
        std::optional<report::ScreenArea> place;
        if (area) {
            const gui::MainWindow* main = gui::MainWindow::of(runtime_);
            const QPoint origin = main != nullptr ? main->geometry().topLeft() : QPoint();
            // The area is given relative to the main window. With that window at (100, 50), an
            // area at left 10 and top 20 lands at (110, 70) on the screen; without a main window
            // the offsets count from (0, 0). When no area is given, `place` stays empty.
            place = report::ScreenArea{origin.x() + area->left, origin.y() + area->top, area->width,
                                       area->height};
        }
        return report::preview_output(
            {.caption = caption, .start_printing = std::move(start_job), .area = place});
    }

    void design(db::Session& session, const std::string& path) override { report::design(session, path); }

    std::shared_ptr<void> placeholder(int side) override {
        // The window has no Qt parent, so the returned pointer is its sole owner: it stays up
        // while the caller holds that pointer and goes away with the last copy.
        const auto window = std::make_shared<QWidget>(
            nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        // Together with `WindowDoesNotAcceptFocus`, it lets the window appear without taking the
        // focus from the one in use.
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        if (const gui::MainWindow* main = gui::MainWindow::of(runtime_)) {
            window->setPalette(main->palette());
            window->move(main->geometry().topLeft());
        }
        window->setFixedSize(side, side);
        window->show();
        return window;
    }

    Extent main_window_size() override {
        const gui::MainWindow* main = gui::MainWindow::of(runtime_);
        return main != nullptr ? Extent{main->width(), main->height()} : Extent{};
    }

    bool is_top_level(const runtime::Form& form) override {
        const auto* widget = dynamic_cast<const QWidget*>(&form);
        // The handle is null until the native window has been created, so a form not yet shown
        // does not count as top level. A form that is no widget does not either, nor does one
        // whose window has a transient parent.
        const QWindow* window = widget != nullptr ? widget->window()->windowHandle() : nullptr;
        return window != nullptr && window->transientParent() == nullptr;
    }

private:
    runtime::Runtime& runtime_;
};

/// Stands behind a preview where no main window does. While it is open it is the variable of its name.
class e_previw : public gui::Form {
public:
    explicit e_previw(runtime::Runtime& runtime) : Form(runtime, "e_previw") {
        set_caption("Náhľad");
        (new QVBoxLayout(this))->addWidget(&text_);
    }

private:
    bool init(Arguments) override {
        // Lets other code reach the open form through the variable `e_previw`; `unload` releases
        // it so that the variable does not outlast the form.
        runtime().variables.set_object(name(), *this);
        return true;
    }
    void unload() override { runtime().variables.release(name()); }

    suite::lbllabel text_{"Prebieha náhľad tlačovej zostavy..."};
};

}  // namespace

void register_report_forms(runtime::Runtime& runtime) {
    runtime.service<PrintRoom>().windows = std::make_shared<DesktopWindows>(runtime);
    // The string is what `open_form` is called with, so it has to agree with its users, such as
    // the default of `frm_fdf::cmenoformrepo`.
    gui::define_form<e_reposa>(runtime, "e_reposa");
    gui::define_form<e_repoexpnew>(runtime, "e_repoexpnew");
    gui::define_form<e_dostlac>(runtime, "e_dostlac");
    gui::define_form<e_previw>(runtime, "e_previw");
    gui::define_form<e_prehlad>(runtime, "e_prehlad");
    gui::define_form<e_expexcel>(runtime, "e_expexcel");
}

}  // namespace virmo::printing
