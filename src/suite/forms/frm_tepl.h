#pragma once

#include "platform/gui/form.h"
#include "platform/gui/progress_panel.h"

namespace virmo::suite {

/// The progress window of a run that has no form of its own.
class frm_tepl : public gui::Form {
public:
    frm_tepl(runtime::Runtime& runtime, std::string_view caption);

    gui::ProgressPanel teplomer;  ///< the progress, which is also the form's `progress`

protected:
    /// The user cannot close it: it goes when the run is over.
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}
};

/// Lets an engine open the form "frm_tepl" by name with a caption. The window is then the `runtime::Form` in
/// the variable `otep`, until that is released.
void register_frm_tepl(runtime::Runtime& runtime);

}  // namespace virmo::suite
