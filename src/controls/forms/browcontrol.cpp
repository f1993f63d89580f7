/*
 * Binds a grid to the source named by `cdaba` and carries out adding, editing and removing there.
 * init opens the source, lays out the columns and loads the rows; from then on the grid's
 * callbacks report row changes, double clicks and edits here. A row change goes through
 * follow_row, which keeps the key of the chosen row and closes an inline edit. After a change the
 * memo is written and the grid is refilled or redrawn.
 */
#include "controls/forms/browcontrol.h"

#include <QHeaderView>

#include "frame/opendbf.h"
#include "frame/startapp.h"
#include "platform/runtime/commands.h"
#include "suite/sql_engine.h"

namespace virmo::controls {
namespace {

constexpr int tallest_plain_header = 20;
constexpr int editing_frame_width = 4;

}  // namespace

browcontrol::browcontrol(gui::Form& form) : DataList(form), ctgrobr(form.runtime().files), grid(form) {
    grid.setParent(this);
    // The grid goes behind its sibling widgets, so that it cannot cover them.
    grid.lower();
    grid.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setFocusProxy(&grid);

    grid.afterrowcolchange = [this] {
        follow_row();
        if (zmenahodnoty) zmenahodnoty();
    };
    grid.dblclick = [this] { press_edit(); };
    grid.pravetlacidlo = [this] { shmenuitem(); };
    grid.rows().on_edit = [this] { write_memo(); };
}

void browcontrol::init() {
    start_memo();
    // Without a source name the setup ends here, and no columns are laid out.
    if (cdaba.empty()) return;
    // A memo list takes typed text only if memoengine can hold it; values of other types pass.
    if (lcijezdrojmemo) {
        grid.rows().accepts = [](const Value& typed) {
            return !typed.is_text() || memoengine::holds(typed.text());
        };
    }
    open_source();
    show_buttons();
    blend_into_page();
    upravvelkost();

    start_grid();
    grid.vytvorvyrazdynbackcolor();
    grid.vytvorvyrazdynforecolor();
    if (ldirectedit && !cmodipolia.empty()) {
        open_cells();
        grid.set_highlight(false, editing_frame_width);
    }

    source().top();
    naplnobsah();
    // The key comes from a real row only: an empty source leaves `vhodnota` as it was.
    if (!cpolekey.empty() && !source().at_end()) vhodnota = key_of(source());
    if (ljednoform) {
        blank_edit_values();
        zavriupravy();
    }
}

void browcontrol::open_source() {
    if (session().find(cdaba) == nullptr) frame::require_dbf(runtime(), cdaba);
}

void browcontrol::start_grid() {
    const frame::AppProperties& application = frame::oapp_or_defaults(runtime());
    if (!text::is_blank(application.cwinfont)) grid.cfont = application.cwinfont + ",8,N";
    grid.set_highlight_colour(application.nwinpruh);

    // Before "citlac" becomes the default: only a field that the host named tints the rows it marks.
    grid.cpolecheck = cpolecheck;
    // This must precede the hand-over of the lists below, since it puts a column in front of them.
    if (lcicheck) add_check_column();
    grid.recordsource = cdaba;
    grid.czoznampoli = cpolia;
    grid.czoznamheader = chlavpolia;
    grid.czoznamvelkosti = csirpolia;
    grid.czoznoznpoli = grdoznpolia;
    grid.cpolebold = cpolebold;
    grid.cpoleobr = lciobrazky ? "obr" : "";
    grid.vytvorpolia();

    // The picture column is taken to be the last one.
    if (lciobrazky) grid.setItemDelegateForColumn(grid.rows().columnCount() - 1, &ctgrobr);
    grid.rows().wraps_captions = grid.horizontalHeader()->minimumHeight() > tallest_plain_header;
    grid.nastavfont();
    grid.zmenfarbustlpca();
    if (grid.column_of("citlac") == 0) grid.rows().set_editable(0, true);
    grid.set_highlight(grid.loznzaznamov);
    if (grid.horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOn)
        grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// The three lists must stay in step, so each gets its entry in front: `cpolia` "kod,nazov" becomes
// "citlac,kod,nazov". A field that is already listed, or that the source does not have as a
// logical one, adds nothing.
void browcontrol::add_check_column() {
    if (cpolecheck.empty()) cpolecheck = "citlac";
    if (text::contains_ignoring_case(cpolia, cpolecheck) || !source().has(cpolecheck, Type::logical)) return;
    cpolia = cpolecheck + "," + cpolia;
    chlavpolia = "O.," + chlavpolia;
    csirpolia = "75," + csirpolia;
}

void browcontrol::open_cells() {
    grid.czoznmodipoli = cmodipolia;
    grid.lcimodify = true;
    grid.zmenaeditacie();
}

void browcontrol::naplnobsah(bool) {
    open_source();
    grid.requery();

    const int count = grid.rows().rowCount();
    // A limit of 10 shows the bar from the 11th row on; a limit of 0 shows it at any count.
    const bool scrolls = nmaxbezscrollbaru == 0 || count > nmaxbezscrollbaru;
    grid.setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    allow_changes(count > 0);
}

void browcontrol::upravvelkost() {
    const bool right = lukazcommand && lcommandvpravo;
    const bool below = lukazcommand && !lcommandvpravo;
    // With a button 80 wide at the right, the grid gives up 92 and the button starts 86 from the
    // edge, which leaves 6 free on either side.
    grid.setGeometry(0, 0, width() - (right ? cmdpridat.width() + 12 : 0),
                     height() - (below ? cmdpridat.height() + 8 : 0));
    if (below) return place_buttons({0, height() - cmdpridat.height() - 2}, Qt::Horizontal);
    place_buttons({width() - cmdpridat.width() - 6, 0}, Qt::Vertical);
}

void browcontrol::refresh() {
    DataList::refresh();
    grid.refresh();
}

void browcontrol::refreshobr() {
    for (const db::Row& row : source().rows()) ctgrobr.cpicture = row.trimmed("obr");
}

void browcontrol::follow_row() {
    const db::Cursor& rows = session().select(cdaba);
    if (!cpolekey.empty() && !rows.at_end()) vhodnota = key_of(rows);
    if (ljednoform) leave_inline_row();
}

void browcontrol::leave_inline_row() {
    take_edit_values();
    zavriupravy();
}

void browcontrol::press_add() {
    if (!ldirectedit) return DataList::press_add();
    open_cells();
    source().append();
    naplnobsah();
}

void browcontrol::press_edit() {
    ldirectedit ? open_cells() : DataList::press_edit();
}

// A command is run as it stands, without the arguments; a bare name is opened with them, and only
// a result of false counts as not done.
bool browcontrol::run_form(const std::string& action, const std::vector<Value>& arguments) const {
    if (runtime::opens_form(action)) return run_action(action);
    return runtime().open_form(text::trim(action), arguments) != Value(false);
}

// Without buffering the values are written all the same, but no commit is tried and the result is
// false.
bool browcontrol::store_edit_values() {
    if (ulozbefore) ulozbefore();
    db::Cursor& rows = source();
    rows.set(edit_values);
    return rows.buffering() != db::Buffering::none && attempt([&] { rows.commit(db::Conflicts::override); });
}

void browcontrol::pridaj() {
    if (ljednoform) {
        source().append();
        // The server has given the row values of its own.
        if (store_edit_values() && source().kind() == db::CursorKind::server) {
            // The number must be read before the requery, so that the cursor can be brought back
            // to the added row.
            const db::RecordNumber added = source().record();
            source().requery();
            source().go_or_top(added);
        }
    } else if (run_form(cprgpridaj, {cdaba, true, true})) {
        lbolazmena = true;
    } else {
        return;
    }
    // A row that is the only one in the source becomes the default.
    if (lcidefault && source().count() == 1) {
        if (source().at_end()) source().top();
        nastavdefault();
    }
    show_change();
    follow_row();
}

void browcontrol::uprava() {
    if (ljednoform) {
        if (store_edit_values() && source().kind() == db::CursorKind::server) {
            if (suite::sql_cursor* server = suite::CursorHolder::of(runtime()).find(cdaba))
                server->recordrefresh();
        }
    } else if (!text::is_blank(cprguprav)) {
        run_form(cprguprav, {cdaba});
        lbolazmena = true;
    }
    write_memo();
    grid.refresh();
}

void browcontrol::vymaz() {
    if (!erase_current()) return;
    lbolazmena = true;
    // From record 5 this leads to 4; from record 1 it gives 0, which is no record, so the top is
    // taken.
    const db::RecordNumber before = source().record() - 1;
    before > 0 ? source().go_or_top(before) : static_cast<void>(source().top());
    show_change();
    // An open add stays open. An open edit has lost its row, and must not be stored into the next one.
    if (!lpridaj) follow_row();
}

void browcontrol::show_change() {
    write_memo();
    naplnobsah();
    grid.setFocus();
}

void browcontrol::nastavdefault() {
    mark_default();
    write_memo();
    grid.refresh();
}

void browcontrol::shmenuitem() {
    open_menu(item_menu(true), shdoplnitem);
}

}  // namespace virmo::controls
