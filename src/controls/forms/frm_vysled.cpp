// The browse form's start and end, and its actions.

#include "controls/forms/frm_vysled.h"

#include "controls/forms/e_edit.h"
#include "controls/forms/e_podm.h"
#include "controls/forms/frmedit.h"
#include "frame/opendbf.h"
#include "frame/startapp.h"

namespace virmo::controls {

frm_vysled::frm_vysled(runtime::Runtime& runtime, std::string name)
    : frm_hlavni(runtime, std::move(name), gui::DataSession::own) {
    czozprop =
        "npredelh;grdpolia;grdvelkost;ngridlines;lautprepvelkpoli;lciautzapisini;lcizobrazfilter;"
        "lcizobrazoletree;grdrecordmark";
    cmenoformini = "e_browini";
    oletree.cpoleimage.clear();
    grdgrid.setParent(this);
    olesbar.setParent(this);
    olesbar.setIndent(4);

    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setMinimumSize(558, 200);
    // A derived form may act on a key before its grid does.
    set_key_preview(true);
    resize(900, 480);
    expose_properties();
    connect_actions();
    connect_panel();
}

void frm_vysled::expose_properties() {
    // The pairs hold references, so `expose` is handed the members themselves and not copies.
    const std::pair<const char*, std::string&> texts[] = {
        {"cmenoformdet", cmenoformdet}, {"cmenoformfilter", cmenoformfilter},
        {"cprgsuma", cprgsuma},         {"crepodaba", crepodaba},
        {"creports", creports},         {"defapodm", defapodm},
        {"itchodnota", itchodnota},     {"aktpodm", aktpodm},
        {"pfilter", pfilter},           {"pfilterbrow", pfilterbrow},
        {"grdpolia", grdpolia},         {"grdvelkost", grdvelkost},
        {"grddefapolia", grddefapolia}, {"grddefavelkost", grddefavelkost}};
    for (const auto& [name, member] : texts) expose(name, member);
    expose("npredelh", npredelh);
    expose("npredelv", npredelv);
    expose("ngridlines", ngridlines);
    expose("lcizobrazoletree", lcizobrazoletree);
    expose("lcizobrazfilter", lcizobrazfilter);
    expose("lautprepvelkpoli", lautprepvelkpoli);
}

// One table serves both routes to an action: the toolbar button and the exposed name. The pointers
// are to virtual methods, so an override in a derived form is what runs.
void frm_vysled::connect_actions() {
    struct Action {
        const char* name;
        void (frm_vysled::*run)();
        suite::cmdcommandbutton* button = nullptr;
    };
    const Action actions[] = {
        {"do_filter", &frm_vysled::do_filter, &tlbbrowser.cmdfilter},
        {"do_detail", &frm_vysled::do_detail, &tlbbrowser.cmddetail},
        {"do_tlac", &frm_vysled::do_tlac, &tlbbrowser.cmdtlac},
        {"do_suma", &frm_vysled::do_suma, &tlbbrowser.cmdsuma},
        {"do_poznamka", &frm_vysled::do_poznamka, &tlbbrowser.cmdpoznamka},
        {"do_polia", &frm_vysled::do_polia, &tlbbrowser.cmdpolia},
        {"do_moznosti", &frm_vysled::do_moznosti, &tlbbrowser.cmdmoznosti},
        {"pridaj", &frm_vysled::pridaj},
        {"uprava", &frm_vysled::uprava},
        {"activatefilter", &frm_vysled::activatefilter},
        {"upravvelkost", &frm_vysled::upravvelkost},
    };
    for (const Action& action : actions) {
        // `run` is copied into the lambda because the table is local and is gone once this method
        // returns.
        if (action.button != nullptr) action.button->on_click = [this, run = action.run] { (this->*run)(); };
        expose_method(action.name, [this, run = action.run](Arguments) {
            // A call by name may arrive while another data session is current, so the form's own
            // session is made current for the length of the action. The result is true whatever
            // the action did.
            const runtime::SessionGuard in_session(runtime(), session());
            (this->*run)();
            return Value(true);
        });
    }
    tlbbrowser.cmdoznvsetko.on_click = [this] { mark_all(true); };
    tlbbrowser.cmdzrusvsetko.on_click = [this] { mark_all(false); };
    grdgrid.dblclick = [this] { do_detail(); };
}

bool frm_vysled::load() {
    if (!frm_hlavni::load()) return false;
    // An empty list, or one that begins with three spaces or a comma, counts as no choice of
    // columns. Widths belong to columns by place, so both lists are replaced together.
    if (text::is_blank(grdpolia) || grdpolia.starts_with("   ") || grdpolia.starts_with(',')) {
        grdpolia = grddefapolia;
        grdvelkost = grddefavelkost;
    }
    return true;
}

// The cursor has to be open before `start_members` builds columns on it, and the columns have to
// exist before the grid is filled or a view is begun.
bool frm_vysled::init(Arguments) {
    if (!calias.empty() && session().find(calias) == nullptr) frame::require_dbf(runtime(), calias);
    start_members();
    itchodnota.empty() ? grdgrid.requery() : olecbo.begin_with(itchodnota);
    if (text::is_blank(csekciaini)) csekciaini = name();

    // A button whose form, table or command has no name is switched off. The actions can also be
    // called by name, so several of them test for a blank name again.
    tlbbrowser.cmddetail.setDisabled(text::is_blank(cmenoformdet));
    tlbbrowser.cmdtlac.setDisabled(text::is_blank(crepodaba));
    tlbbrowser.cmdsuma.setDisabled(text::is_blank(cprgsuma));
    tlbbrowser.cmdpoznamka.setDisabled(text::is_blank(cdbfpoznamky));
    apply_options();
    grdgrid.setFocus();
    return true;
}

void frm_vysled::start_members() {
    if (const frame::startapp* app = frame::find_oapp(runtime())) {
        grdgrid.cfont = app->cwinfont;
        grdgrid.nastavfont();
        grdgrid.set_highlight_colour(app->nwinpruh);
    }
    build_columns();
    // The condition list sizes its column once, so it must have its place first.
    upravvelkost();
    oletree.init();
    olecbo.naplnobsah();
    olefilter.init();
    // `choose_view` and `activatefilter` work through this builder, so it learns the cursor's
    // alias before `init` begins a view.
    ofilter.cdabafilter = cdabafilter;
}

bool frm_vysled::query_unload() {
    // Print marking may have left the rows without buffering, so row buffering is put back before
    // the form goes.
    if (db::Cursor* rows = session().find(calias)) rows->set_buffering(db::Buffering::optimistic_row);
    // Read before the base class runs, so that the layout members hold what the user last saw.
    read_layout_back();
    return frm_hlavni::query_unload();
}

void frm_vysled::refresh() {
    if (calias.empty()) return;
    grdgrid.requery();
    // The count is right-aligned to eight places, so 42 is preceded by six padding spaces.
    olesbar.set_caption(fmt::format("Zobrazených záznamov : {:>8}", grdgrid.rows().rowCount()));
}

// The dialog leaves its result in the condition cursor, not in a closing value. The list and the
// filter are therefore rebuilt from that cursor, also after a cancelled dialog.
void frm_vysled::do_filter() {
    runtime().open_form(cmenoformfilter, {aktpodm});
    olefilter.init();
    activatefilter();
}

void frm_vysled::pridaj() {
    if (text::is_blank(cmenoformdet)) return;
    // The first argument tells the detail form its task: "N" for a new row, "U" for a change.
    runtime().open_form(cmenoformdet, {"N"});
    refresh();
}

void frm_vysled::uprava() {
    do_detail();
}

void frm_vysled::do_detail() {
    if (text::is_blank(cmenoformdet) || grdgrid.rows().rowCount() == 0) return;

    // Selects the browsed cursor for the detail form and keeps the record number, which
    // `edit_view_row` needs to get back to the row.
    nzaznam = session().select(calias).record();
    browsed().kind() == db::CursorKind::view ? edit_view_row() : edit_table_row();
    refresh();
    grdgrid.setFocus();
}

/// The detail form edits the table under the view, where it finds the row by its key.
void frm_vysled::edit_view_row() {
    cklhodnota = text::trim(runtime().formats.to_text(browsed().value(ckluc)));
    runtime().open_form(cmenoformdet, {"U", cklhodnota});
    // The view holds its own result, so it is queried again to pick up the change, and then the
    // kept record is sought.
    browsed().requery();
    browsed().go_or_top(nzaznam);
}

// Editing needs row buffering, which is off while print marks are set. The mode goes from none to
// optimistic and back to none; any other mode is left as it is during the edit.
void frm_vysled::edit_table_row() {
    const db::Buffering before = browsed().buffering();
    if (before == db::Buffering::none) browsed().set_buffering(db::Buffering::optimistic_row);

    // Restores the mode only if `open_form` throws. Otherwise the guard is dismissed and the plain
    // call at the end does it, where an exception can still reach the caller.
    Finally after_failure([&] { browsed().set_buffering(before); });
    runtime().open_form(cmenoformdet, {"U"});
    after_failure.dismiss();
    // This may store the row, and a failure of that must be heard.
    browsed().set_buffering(before);
}

void frm_vysled::do_tlac() {
    // The report prints by `pfilter`, so the filter is built from the present conditions first.
    activatefilter();
    runtime().open_form("e_reposa", {text::trim(creports), text::trim(crepodaba)});
}

void frm_vysled::do_suma() {
    if (text::is_blank(cprgsuma)) return;
    // The command may select another cursor or move this one, so the place is noted here and the
    // cursor selected again afterwards.
    nzaznam = session().select(calias).record();
    runtime().execute(cprgsuma);
    session().select(calias).go_or_top(nzaznam);
}

void frm_vysled::do_poznamka() {
    if (text::is_blank(cdbfpoznamky) || grdgrid.rows().rowCount() == 0) return;

    const Value key = browsed().value(ckluc);
    // The notes are opened without being selected, so the browsed cursor stays the current one.
    db::Cursor& notes = frame::require_dbf(runtime(), cdbfpoznamky, {.select = false});
    // Deleted notes are excluded explicitly, because the view of deleted rows turns `hide_deleted`
    // off for the whole session.
    const bool has_note = notes.find(db::where(ckluc, key) && db::without_deleted());
    const Value note =
        runtime().open_form("e_edit", {has_note ? notes.text("poznamka") : "", "Poznámka", true});
    // The text form closes with false unless the user stored the text, and then nothing is
    // written. An emptied note is still text and is stored as empty.
    if (!note.is_text()) return;

    has_note ? notes.set("poznamka", note) : notes.append({{ckluc, key}, {"poznamka", note}});
    notes.commit();
}

void frm_vysled::do_polia() {
    // The members follow the grid only when the choice was accepted; the columns are spread in
    // either case.
    if (grdgrid.vyberpolia()) read_layout_back();
    spread_columns();
}

void frm_vysled::do_moznosti() {
    // The options have to start from the layout on the screen, so it is read into the members
    // first and applied again afterwards.
    read_layout_back();
    frm_hlavni::do_moznosti();
    apply_options();
}

void register_browse_forms(runtime::Runtime& runtime) {
    gui::define_form<e_podm>(runtime, "e_podm");
    gui::define_form<e_edit>(runtime, "e_edit");
    gui::define_form<frmedit>(runtime, "frmedit");
}

}  // namespace virmo::controls
