#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>

#include "platform/runtime/form.h"

namespace virmo::gui {

/// A bar under the text of the current step. It repaints by itself in the middle of a run, but no more often
/// than the eye can follow.
class ProgressPanel : public QWidget {
public:
    /// Becomes the form's `progress`, and gives the form the properties `nteplomer`, `nteplomercelkom`,
    /// `cteplomer` and `cpopis`.
    explicit ProgressPanel(runtime::Form& form);

    runtime::Progress progress;
    QLabel label;
    QProgressBar bar;

private:
    void show_progress();

    QElapsedTimer since_paint_;
};

}  // namespace virmo::gui
