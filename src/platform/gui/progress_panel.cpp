/*
 * Shows the progress of a run that the form's code reports by assigning to observed values. Each
 * assignment ends in `show_progress`, which sets the bar and now and then forces a paint.
 */
#include "platform/gui/progress_panel.h"

#include <QVBoxLayout>

#include "platform/gui/convert.h"
#include "platform/gui/events.h"

namespace virmo::gui {
namespace {

constexpr std::int64_t percent = 100;
// At most 25 forced paints a second.
constexpr qint64 milliseconds_between_paints = 40;

}  // namespace

ProgressPanel::ProgressPanel(runtime::Form& form) {
    label.setTextFormat(Qt::PlainText);
    // A long text is cut off instead of widening the form.
    label.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    bar.setValue(0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->addWidget(&label);
    column->addWidget(&bar);

    progress.nteplomer.on_assign = [this](std::int64_t) { show_progress(); };
    progress.nteplomercelkom.on_assign = progress.nteplomer.on_assign;
    progress.cteplomer.on_assign = [this](const std::string& text) {
        label.setText(to_qt(text));
        // A step that has a text of its own may be long, and must not run under that of the one before.
        label.repaint();
        show_progress();
    };

    // The form now points into this panel, so it must not use `progress` after the panel is gone.
    form.progress = &progress;
    form.expose("nteplomer", progress.nteplomer);
    form.expose("nteplomercelkom", progress.nteplomercelkom);
    form.expose("cteplomer", progress.cteplomer);
    form.expose("cpopis", progress.cteplomer);
}

void ProgressPanel::show_progress() {
    const std::int64_t total = progress.nteplomercelkom;
    // Multiplying first keeps the fraction: 30 of 120 gives 3000 / 120 = 25, where 30 / 120 would
    // be 0. A total of zero gives 0, and 150 of 120 gives 125, cut to 100 below.
    const std::int64_t share = total > 0 ? progress.nteplomer * percent / total : 0;
    bar.setValue(static_cast<int>(std::clamp<std::int64_t>(share, 0, percent)));

    // The clock is invalid until the first paint, so that one is never held back.
    if (!isVisible() || (since_paint_.isValid() && !since_paint_.hasExpired(milliseconds_between_paints)))
        return;
    paint_now();
    since_paint_.start();
}

}  // namespace virmo::gui
