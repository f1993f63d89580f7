// From the choices in the browse form's panel to the filter of its grid.

#include "controls/conditions.h"
#include "controls/forms/frm_vysled.h"
#include "controls/system_tables.h"

namespace virmo::controls {
namespace {

constexpr std::string_view mark_field = "citlac";
constexpr std::string_view mark_column = "citlac,";
constexpr std::string_view mark_width = "10,";

/// Where the mark column stands among the columns: the user may have moved it.
std::optional<std::size_t> place_of_mark_column(std::string_view columns) {
    // The place counts from zero and ignores case: "kod,CITLAC,nazov" gives 1.
    const std::vector<std::string> fields = text::list_items(columns);
    const auto found = std::ranges::find_if(
        fields, [](const std::string& field) { return text::equal_ignoring_case(field, mark_field); });
    if (found == fields.end()) return {};
    return static_cast<std::size_t>(found - fields.begin());
}

/// Takes the mark column out of the columns, and its width out of the widths, which are paired by place.
void drop_mark_column(std::string& columns, std::string& widths, std::size_t place) {
    // `place` must come from the same column list. With columns "kod,citlac,nazov", widths
    // "50,10,120" and place 1, what remains is "kod,nazov" and "50,120". A width list too short to
    // reach the place is left as it is.
    std::vector<std::string> fields = text::list_items(columns);
    fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(place));
    columns = text::join(fields, ",");

    std::vector<std::string> sizes = text::split(widths, ",");
    if (place < sizes.size()) sizes.erase(sizes.begin() + static_cast<std::ptrdiff_t>(place));
    widths = text::join(sizes, ",");
}

}  // namespace

void frm_vysled::connect_panel() {
    olecbo.zmenahodnoty = [this] { choose_view(); };
    oletree.zmenahodnoty = [this] { choose_node(); };
    olefilter.on_check = [this] { activatefilter(); };
    tlbbrowser.chktreeview.on_change = [this] { switch_tree(); };
    tlbbrowser.chkfilter.on_change = [this] {
        // The flag is taken from the box first, because `upravvelkost` sets the box from the flag
        // and would undo the click.
        lcizobrazfilter = tlbbrowser.chkfilter.isChecked();
        upravvelkost();
    };
    predel.on_drag = [this](int left) {
        // Zero means the usual place to `upravvelkost`, so a splitter dragged to the far left is
        // kept as 1 and does not jump back to 280.
        npredelh = std::max(left, 1);
        upravvelkost();
    };
    predelv.on_drag = [this](int top) {
        // Stored as dragged; `place_panel` limits it to the window each time it lays the panel
        // out.
        npredelv = top;
        upravvelkost();
    };
}

// A view decides on deleted rows, the tree and the condition list, in that order. Only then are
// the default conditions set from `aktpodm`, the list refilled and the grid filtered, since each
// of these steps uses the one before.
void frm_vysled::choose_view() {
    const std::string key = olecbo.vhodnota;
    const bool deleted_rows = key.starts_with("DEL");
    oletree.vhodnota = "";
    // Before the tree is filled, which would otherwise take the deleted codes too.
    session().hide_deleted = !deleted_rows;

    if (deleted_rows) {
        take_view_without_tree("de");
    } else if (key.starts_with("ALL") || olecbo.tag().starts_with("ALL")) {
        take_view_without_tree(defapodm);
    } else {
        take_view_item(key);
    }
    ofilter.defapodmienka(aktpodm);
    olefilter.init();
    apply_options();
    activatefilter();
}

void frm_vysled::take_view_without_tree(std::string code_list) {
    lcizobrazoletree = false;
    // An empty `cdaba` is also how `switch_tree` knows that the view has no tree.
    oletree.cdaba = oletree.cpoletag = oletree.cpoletext = "";
    tlbbrowser.chktreeview.setEnabled(false);
    aktpodm = std::move(code_list);
}

void frm_vysled::take_view_item(std::string_view key) {
    tlbbrowser.chktreeview.setEnabled(true);
    // A closing underscore is not part of the name that is looked up: "odber_" is sought as
    // "odber".
    if (key.ends_with('_')) key.remove_suffix(1);
    const auto item = system_table(runtime(), olecbo.cdabaitem)
                          .first(db::where_begins("zobrdbf", std::string(key)) &&
                                 db::where_begins("kmendbf", olecbo.cdaba));
    if (!item) return;

    oletree.cdaba = item->trimmed("zobrdbf");
    oletree.cpoletag = item->trimmed("pole");
    oletree.cpoletext = item->trimmed("poletext");
    // A view item without a tag field has no tree, and its toolbar box is switched off as well.
    lcizobrazoletree = !oletree.cpoletag.empty();
    tlbbrowser.chktreeview.setEnabled(lcizobrazoletree);
    // Filled only after its table and fields are set above.
    if (lcizobrazoletree) oletree.naplnobsah();
    aktpodm = item->trimmed("defapodm");
}

// The node becomes a row in the condition cursor, so it reaches the grid by the same path as the
// ticked conditions.
void frm_vysled::choose_node() {
    set_tree_condition(conditions(), oletree.cpoletag, oletree.vhodnota);
    // It may have taken the place of a listed condition on the same field.
    olefilter.naplnobsah();
    activatefilter();
}

/// Without the tree, the list shows the tree's condition, which still holds.
void frm_vysled::switch_tree() {
    lcizobrazoletree = tlbbrowser.chktreeview.isChecked();
    upravvelkost();
    if (oletree.cdaba.empty()) return;
    // Only the place where the tree's condition is shown changes, not the condition itself, so the
    // grid is not filtered again.
    list_tree_conditions(conditions(), !lcizobrazoletree);
    olefilter.naplnobsah();
}

// The order matters: the first call builds `pfilter` and `pfilterbrow`, the second reads `pfilter`
// and may rebuild the columns, and only then is the grid filtered and counted.
void frm_vysled::activatefilter() {
    ofilter.vytvorvyraz();
    follow_print_marking();
    if (!calias.empty()) browsed().set_filter(pfilterbrow);
    refresh();
}

void frm_vysled::follow_print_marking() {
    db::Cursor* rows = session().find(calias);
    const bool marking = text::contains(pfilter, "CITLAC") && rows != nullptr && rows->has(mark_field);
    const std::optional<std::size_t> column = place_of_mark_column(grdpolia);
    const bool has_column = column.has_value();
    // Past this line at least one of the two is true, so a missing column below means that marking
    // has just begun.
    if (!marking && !has_column) return;

    if (!has_column) {
        // Each constant ends in a comma so that it can go straight in front: "kod,nazov" becomes
        // "citlac,kod,nazov", and widths "50,120" become "10,50,120".
        grdpolia.insert(0, mark_column);
        grdvelkost.insert(0, mark_width);
    } else if (!marking) {
        drop_mark_column(grdpolia, grdvelkost, *column);
    }
    if (marking != has_column) build_columns();
    // Looked up after the rebuild, as the user may have moved the column and the rebuild may have
    // added it.
    if (marking) grdgrid.rows().set_editable(grdgrid.column_of(mark_field), true);

    // Without buffering each mark is written as soon as it is set; row buffering returns when
    // marking ends.
    if (rows != nullptr) rows->set_buffering(marking ? db::Buffering::none : db::Buffering::optimistic_row);
    tlbbrowser.cmdoznvsetko.setVisible(marking);
    tlbbrowser.cmdzrusvsetko.setVisible(marking);
    for (const char* name : {"ltlbnew", "ltlbedit", "ltlbdel"}) runtime().variables.set(name, false);
    upravvelkost();
}

/// Of the rows that the grid shows.
void frm_vysled::mark_all(bool marked) {
    {
        // The block ends before the grid is redrawn, so the cursor is back on its row by then.
        const db::PositionGuard position(browsed());
        browsed().set_all({{std::string(mark_field), marked}});
    }
    grdgrid.refresh();
}

}  // namespace virmo::controls
