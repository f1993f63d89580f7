#pragma once

#include "controls/forms/listcontrol.h"

namespace virmo::controls {

/// The condition list of a browse form: a check box applies or withdraws each condition that is not hidden.
/// A mandatory one is bold and stays applied. The heading and the menu lead to the active form's `do_filter`.
class lstpodmienka : public listcontrol {
public:
    explicit lstpodmienka(gui::Form& form);

    std::string pfilter;     ///< the filter that `vytvorvyraz` built
    std::string pfiltersql;  ///< the same in SQL

    /// After the user has ticked or unticked a condition.
    std::function<void()> on_check;

    /// Makes the cursor that the host's `cdabafilter` names, unless it is open. May run again.
    void init() override;
    void naplnobsah(bool nezakazuj = false) override;
    void shmenuitem() override;
    void shmenunoitem() override { shmenuitem(); }

    /// Joins the applied conditions, also into the host's properties of those names and the variable
    /// `pfilter`.
    void vytvorvyraz();
    /// Shows the filter that the host's `calias` has.
    void ukazvyraz();

protected:
    QVariant item_look(const db::Row& row, int column, int role) const override;
    void item_checked(bool ticked) override;

private:
    QVariant colour_of(const db::Row& row) const;
    void hide_selection_without_focus();
};

}  // namespace virmo::controls
