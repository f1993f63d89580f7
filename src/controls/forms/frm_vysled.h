#pragma once

#include "controls/forms/cmdbrowser.h"
#include "controls/forms/grdgrid.h"
#include "controls/forms/itemcbocontrol.h"
#include "controls/forms/lstpodmienka.h"
#include "controls/forms/splitter.h"
#include "controls/forms/treeviewcontrol.h"
#include "controls/ofilter.h"
#include "suite/forms/frm_hlavni.h"

namespace virmo::controls {

/// The base of the browse forms: a grid of `calias`, narrowed by a view, a code tree and a list of
/// conditions.
///
/// A derived form sets the properties in its constructor, `olecbo.cdaba` among them, and sees every key press
/// in `preview_key` before the control that has the focus does. The form has a data session of its own, where
/// it opens `calias` unless the derived form's `load` has done so. Its properties and actions are also
/// exposed under their names. `register_browse_forms` supplies the dialogs that it opens.
class frm_vysled : public suite::frm_hlavni {
public:
    frm_vysled(runtime::Runtime& runtime, std::string name);

    std::string cmenoformdet;                ///< the detail form; empty for none
    std::string cmenoformfilter = "e_podm";  ///< the condition dialog
    std::string cprgsuma;                    ///< command that shows sums of the rows; empty for none
    std::string crepodaba;                   ///< table that lists the reports; empty for no printing
    std::string creports = "P";              ///< the group of reports in it
    std::string defapodm;                    ///< condition code list of the all-rows view
    std::string itchodnota = "ALL";          ///< the view to begin with; empty for none
    std::string grddefapolia;                ///< comma list of the columns, until the user has chosen his own
    std::string grddefavelkost;              ///< of their widths

    std::string aktpodm;           ///< condition code list of the present view
    std::string pfilter;           ///< all applied conditions: what is printed
    std::string pfilterbrow;       ///< those that the grid is filtered by
    std::string grdpolia;          ///< comma list of the columns
    std::string grdvelkost;        ///< of their widths
    int npredelh = 0;              ///< place of the panel splitter; 0 for the usual one
    int npredelv = 140;            ///< place of the inner splitter
    int ngridlines = 1;            ///< 0 for a grid without lines
    bool lcizobrazoletree = true;  ///< the tree is shown
    bool lcizobrazfilter = true;   ///< the condition list is shown
    bool lautprepvelkpoli = true;  ///< the columns are spread over the grid's width

    itemcbocontrol olecbo{*this};                             ///< the view choice
    cmdbrowser tlbbrowser{*this, runtime().files};            ///< the toolbar
    treeviewcontrol oletree{*this};                           ///< the tree navigator
    lstpodmienka olefilter{*this};                            ///< the condition list
    controls::grdgrid grdgrid{*this};                         ///< the grid
    Splitter predel{*this, runtime().files, Qt::Horizontal};  ///< between the panel and the grid
    Splitter predelv{*this, runtime().files, Qt::Vertical};   ///< between the tree and the condition list
    suite::lbllabel olesbar;                                  ///< the status bar
    controls::ofilter ofilter{runtime(), *this};              ///< the condition builder

    virtual void do_filter();  ///< opens the condition dialog, and applies what it leaves
    virtual void do_detail();  ///< opens the current row in the detail form
    virtual void pridaj();     ///< opens the detail form for a new row
    virtual void uprava();     ///< the same as `do_detail`
    virtual void do_tlac();    ///< opens the report selection `e_reposa`
    virtual void do_suma();    ///< runs `cprgsuma`
    virtual void do_polia();   ///< lets the user choose the columns
    /// Edits the current row's note: the field `poznamka` of the row of `cdbfpoznamky` with the same `ckluc`.
    virtual void do_poznamka();
    void do_moznosti() override;
    /// Builds the filters from the applied conditions and shows the rows that pass. While one of them is on
    /// the field CITLAC, the grid has a column of print marks, each of which is written at once.
    virtual void activatefilter();
    /// Lays the form out; also runs on every resize.
    virtual void upravvelkost();

    /// Finds and counts the rows anew, in one scan.
    void refresh() override;

protected:
    bool load() override;
    bool init(Arguments arguments) override;
    bool query_unload() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void expose_properties();
    void connect_actions();
    void connect_panel();
    void start_members();

    db::Cursor& browsed() const { return session()[calias]; }
    db::Cursor& conditions() const { return session()[cdabafilter]; }

    void choose_view();
    void take_view_without_tree(std::string code_list);
    void take_view_item(std::string_view key);
    void choose_node();
    void switch_tree();

    void follow_print_marking();
    void mark_all(bool marked);

    void edit_view_row();
    void edit_table_row();

    void build_columns();
    void spread_columns();
    void read_layout_back();
    void apply_options();
    void place_panel(int panel_width, int bottom);
};

/// Defines the forms that a browse form opens by name: the condition dialog `e_podm` and the text form
/// `e_edit`; also the note editor `frmedit`.
void register_browse_forms(runtime::Runtime& runtime);

}  // namespace virmo::controls
