#pragma once

#include <QVBoxLayout>

#include "platform/gui/form.h"
#include "platform/gui/progress_panel.h"
#include "suite/forms/controls.h"

namespace virmo::suite {

/// The base of the modal forms that run one calculation: four lines of text, the derived form's own controls,
/// the progress of the run, and the buttons. Its closing value is whether a run has succeeded.
class frm_vypocet : public gui::Form {
public:
    frm_vypocet(runtime::Runtime& runtime, std::string name,
                gui::DataSession data = gui::DataSession::shared);

    bool retval = true;  ///< the outcome, which `akcia` sets
    /// How a successful run is announced: 0 not at all, 1 by a short notice, 2 by a message box.
    int noznamkoniec = 1;
    std::string coznamkoniec = "Výpočet bol ukončený...";  ///< the text of that announcement
    bool lukoncipoakcii = false;                           ///< the form closes after a successful run
    bool lcidvariadky = false;  ///< the progress has two rows: the text of the step over the bar

    lbllabel lbl1, lbl2, lbl3, lbl4;  ///< the lines of text, the first as a heading
    cmdcommandbutton cmdvypocet;      ///< the run button
    cmdcommandbutton cmdstorno;       ///< the cancel button
    gui::ProgressPanel teplomer;      ///< the progress, which is also the form's `progress`

    /// What the run button does: `akcia`, `akcia_after` and, when `akcia` gave true and `retval` is true, the
    /// announcement. Gives whether it came that far.
    virtual bool run();

protected:
    /// The calculation. The form does not close while it runs.
    virtual bool akcia() = 0;
    /// What follows it, whatever its outcome.
    virtual void akcia_after() {}

    bool query_unload() override { return !running_; }
    Value closing_value() const override { return succeeded_; }

    /// Holds the four labels. The derived form adds its controls, and may move the labels among them.
    QVBoxLayout& body() { return *body_; }
    /// For further buttons, left of the two.
    QHBoxLayout& buttons() { return *buttons_; }

private:
    bool calculate();
    void announce_end();

    QVBoxLayout* body_ = new QVBoxLayout;
    QHBoxLayout* buttons_ = new QHBoxLayout;
    bool running_ = false;
    bool succeeded_ = false;
};

}  // namespace virmo::suite
