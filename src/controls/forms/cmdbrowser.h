#pragma once

#include "platform/host/files.h"
#include "suite/forms/controls.h"

namespace virmo::controls {

/// The toolbar of a browse form, from the base library `hlavna`. The form gives the buttons their actions.
class cmdbrowser : public QWidget {
public:
    cmdbrowser(QWidget& form, const host::Files& files);

    suite::cmdcommandbutton cmdfilter;          ///< the condition dialog
    suite::cmdcommandbutton cmddetail;          ///< the current row's form
    suite::cmdcommandbutton cmdtlac;            ///< printing
    suite::cmdcommandbutton cmdsuma;            ///< sums of the rows shown
    suite::cmdcommandbutton cmdpoznamka;        ///< the current row's note
    suite::cmdcommandbutton cmdpolia;           ///< the choice of columns
    suite::cmdcommandbutton cmdmoznosti;        ///< the options
    suite::cmdcommandbutton cmdoznvsetko;       ///< marks all rows for printing; hidden at first
    suite::cmdcommandbutton cmdzrusvsetko;      ///< takes all the marks back; hidden at first
    suite::chkcheckbox chkfilter{"Podmienky"};  ///< the condition list is shown
    suite::chkcheckbox chktreeview{"Strom"};    ///< the tree is shown

    /// Puts a button with a picture and no caption behind the others: also for a derived form's own.
    void add(suite::cmdcommandbutton& button, std::string_view picture, std::string_view tip);

private:
    const host::Files& files_;
    QHBoxLayout* buttons_ = new QHBoxLayout;
};

}  // namespace virmo::controls
