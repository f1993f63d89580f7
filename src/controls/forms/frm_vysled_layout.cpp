// The places of the browse form's controls, and the columns of its grid.

#include "controls/forms/frm_vysled.h"

namespace virmo::controls {
namespace {

constexpr int strip_height = 26;
constexpr int status_height = 22;
constexpr int usual_panel_edge = 280;
/// The splitters stop this far from an edge, so that nothing is dragged out of reach.
constexpr int least_part = 40;

// The lower limit wins when the limits cross, as in a very narrow window: `within(280, 40, 30)`
// gives 40.
int within(int wanted, int least, int most) {
    return std::max(least, std::min(wanted, most));
}

void show_if(QWidget& control, bool shown) {
    control.setVisible(shown);
    control.setEnabled(shown);
}

}  // namespace

void frm_vysled::resizeEvent(QResizeEvent*) {
    upravvelkost();
}

void frm_vysled::upravvelkost() {
    const int bottom = height() - status_height;
    // At a width of 900 with a toolbar that wants 500, the edge may lie between 40 and 399, so the
    // usual 280 stands and the panel is 279 wide.
    const int edge = within(npredelh > 0 ? npredelh : usual_panel_edge, least_part,
                            width() - tlbbrowser.sizeHint().width() - 1);
    const int panel_width = edge - 1;
    const bool has_panel = lcizobrazoletree || lcizobrazfilter;

    olecbo.setGeometry(0, 1, panel_width, strip_height - 2);
    tlbbrowser.setGeometry(panel_width + 2, 1, width() - panel_width - 2, strip_height - 2);
    tlbbrowser.chktreeview.setChecked(lcizobrazoletree);
    tlbbrowser.chkfilter.setChecked(lcizobrazfilter);
    place_panel(panel_width, bottom);

    // With neither tree nor list the grid takes the full width, while the view choice and the
    // toolbar above it keep their places.
    const int left = has_panel ? edge + Splitter::thickness + 1 : 0;
    grdgrid.setGeometry(left, strip_height + 1, width() - left, bottom - strip_height - 1);
    predel.setGeometry(edge, strip_height, Splitter::thickness, grdgrid.height());
    predel.setVisible(has_panel);
    predel.setEnabled(lcizobrazoletree);
    olesbar.setGeometry(0, bottom, width(), status_height);
    // Comes last because the columns are spread over the width that the grid has just been given.
    spread_columns();
}

void frm_vysled::place_panel(int panel_width, int bottom) {
    // A tree alone reaches down to `bottom`, and a list alone starts under the strip. With both in
    // a form 480 high, `bottom` is 458 and the divide may lie from 66 to 418, so 140 is kept.
    int divide = lcizobrazoletree ? bottom : strip_height;
    if (lcizobrazoletree && lcizobrazfilter)
        divide = within(npredelv, strip_height + least_part, bottom - least_part);
    const int list_top = divide + Splitter::thickness + 1;

    oletree.setGeometry(0, strip_height, panel_width, divide - strip_height);
    predelv.setGeometry(0, divide, panel_width, Splitter::thickness);
    // With the tree alone `list_top` lies below `bottom`, and the height would be negative without
    // the lower limit.
    olefilter.setGeometry(0, list_top, panel_width, std::max(bottom - list_top, 0));
    show_if(oletree, lcizobrazoletree);
    show_if(predelv, lcizobrazfilter);
    show_if(olefilter, lcizobrazfilter);
}

void frm_vysled::apply_options() {
    grdgrid.setShowGrid(ngridlines != 0);
    grdgrid.show_marks(grdrecordmark, olecbo.vhodnota.get().starts_with("DEL"));
    upravvelkost();
}

void frm_vysled::build_columns() {
    grdgrid.recordsource = calias;
    grdgrid.show_fields(grdpolia, grdvelkost);
}

void frm_vysled::spread_columns() {
    if (lautprepvelkpoli) grdgrid.poliapropvelkost();
}

void frm_vysled::read_layout_back() {
    // Has to run first, as it brings the two lists read below up to date.
    grdgrid.odpocetpoli();
    grdpolia = grdgrid.czoznampoli;
    grdvelkost = grdgrid.czoznamvelkosti;
    // This is the limited place on the screen, so a 0 for the usual place turns into a real
    // position here.
    npredelh = predel.x();
}

}  // namespace virmo::controls
