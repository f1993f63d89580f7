#pragma once

#include "platform/gui/form.h"
#include "suite/forms/controls.h"

class QMenu;

namespace virmo::controls {

/// Adds the bars of a menu table to a popup of the caller. The table's fields: `pad` and `sprava`,
/// expressions for the prompt and the status message, and `akcia`, a stored command or "ACTIVATE POPUP name".
class shmenu {
public:
    explicit shmenu(runtime::Runtime& runtime) : runtime_(runtime) {}

    std::string cshdaba;  ///< the menu table; without one nothing is added
    /// The caller's popups that a bar may open, by name.
    text::NameMap<QMenu*> popups;

    /// `poc` is the number of the popup's last bar, before and after. A bar's number is its `QAction::data`.
    void menu(QMenu& sklfun, int& poc) const;

private:
    void add_bar(QMenu& popup, const db::Row& row, int number) const;
    QMenu& popup_named_in(std::string_view action) const;

    runtime::Runtime& runtime_;
};

/// One option row of a colour-marking form: whether rows of one kind are marked, and with which colour.
///
/// The last character N of its name binds it to three variables: the caption `_cozntN`, the colour
/// `coznfarbaN` and the switch `loznzaznamN`.
class grdfarozn : public QWidget {
public:
    grdfarozn(runtime::Runtime& runtime, std::string_view name);

    Observed<int> coznfarba1;  ///< the colour, red in the low byte

    suite::chkcheckbox chkozn;  ///< the switch
    suite::shramcek3d shcolor;  ///< the swatch
    suite::cmdvyber cmdvyber;   ///< opens the colour dialog

private:
    void choose_colour();
};

/// An empty form that is not enabled and has no title bar.
class frmapl : public gui::Form {
public:
    explicit frmapl(runtime::Runtime& runtime);
};

}  // namespace virmo::controls
