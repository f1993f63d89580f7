#pragma once

#include "controls/forms/data_list.h"
#include "controls/forms/grdgrid.h"
#include "controls/forms/grdpicture.h"

namespace virmo::controls {

/// The data-bound grid: the rows of a table or of a memo list, changed through forms, inline, or in the
/// cells. An action is a `DO FORM` command or the bare name of a form. Inline changes are committed at once;
/// those that cannot be stay in the buffer.
class browcontrol : public DataList {
public:
    explicit browcontrol(gui::Form& form);

    std::string grdoznpolia;   ///< comma list of the fields whose columns are tinted
    std::string cmodipolia;    ///< of those that direct editing opens
    bool ldirectedit = false;  ///< rows are edited in the cells
    bool lbolazmena = false;   ///< a form or a removal changed the source; the host clears it

    std::function<void()> ulozbefore;  ///< before the edit values are written into a row

    grdpicture ctgrobr;  ///< the cell of the picture column, which shows the field `obr`
    grdgrid grid;

    void init() override;
    void naplnobsah(bool nezakazuj = false) override;
    void upravvelkost() override;
    void pridaj() override;
    void uprava() override;
    void vymaz() override;
    void nastavdefault() override;
    void shmenuitem() override;
    void refresh() override;
    /// Gives the picture cell each row's picture in turn; the source is then at its end.
    void refreshobr();

protected:
    void press_add() override;
    void press_edit() override;
    void leave_inline_row() override;

private:
    void open_source();
    void start_grid();
    void add_check_column();
    void open_cells();
    /// Makes the source's current row the chosen one.
    void follow_row();
    /// Writes the edit values into the current row. True when that was committed from a buffer.
    bool store_edit_values();
    bool run_form(const std::string& action, const std::vector<Value>& arguments) const;
    void show_change();
};

}  // namespace virmo::controls
