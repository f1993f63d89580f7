/*
 * Turns the general list into one of filter conditions, with a tick for each that is applied. The
 * constructor sets properties that `listcontrol::init` and the fill read later, and `init` settles
 * the table and the heading before it calls the base. A tick is stored in the source's row, and
 * then `on_check` runs. `vytvorvyraz` joins what is applied at the moment of the call, so it has
 * to run after a tick for the filter to follow.
 */
#include "controls/forms/lstpodmienka.h"

#include <QHeaderView>
#include <QMenu>

#include "controls/cell_text.h"
#include "controls/conditions.h"
#include "controls/host_form.h"

namespace virmo::controls {
namespace {

/// What the user is told that filters are written in.
constexpr std::string_view language_name = "VIRMO";

constexpr std::pair<std::string_view, QColor> colours[] = {
    {"H", {128, 64, 64}}, {"B", {0, 0, 192}}, {"G", {0, 255, 0}}, {"R", {255, 0, 0}}};

}  // namespace

lstpodmienka::lstpodmienka(gui::Form& form) : listcontrol(form) {
    cdaba = "pompodm";
    cpolia = "podm_slk";
    chlavpolia = "Vybraná podmienka";
    cpovtyp = "3";
    lcizobraztoolbar = false;
    lcicheck = true;
    cpolecheck = "pouzit";
    cpolebold = "povinne";
    cpolecolor = "farba";
    gui::on(header(), &QHeaderView::sectionClicked, *this,
            [this] { call_active_form(runtime(), "do_filter"); });
}

void lstpodmienka::init() {
    cdaba = text_property(form(), "cdabafilter").value_or(cdaba);
    open_conditions(session(), cdaba);
    if (runtime().variables.text("e_jazyk").starts_with("EN")) chlavpolia = "Selected condition";
    listcontrol::init();
    // This has to follow the base `init`, which switches to the detail view, because the palette
    // is changed on the view that `olelist` gives at that time.
    hide_selection_without_focus();
}

void lstpodmienka::hide_selection_without_focus() {
    QPalette look = olelist().palette();
    // With the ordinary background and text colours, a selected row looks like the others while
    // the list is inactive.
    look.setBrush(QPalette::Inactive, QPalette::Highlight, look.base());
    look.setBrush(QPalette::Inactive, QPalette::HighlightedText, look.text());
    olelist().setPalette(look);
}

// A refill keeps the column widths and, unlike the base method, does not call `allow_changes`.
void lstpodmienka::naplnobsah(bool) {
    session().use(cdaba);
    list_rows(false);
}

QVariant lstpodmienka::item_look(const db::Row& row, int column, int role) const {
    return role == Qt::ForegroundRole ? colour_of(row) : listcontrol::item_look(row, column, role);
}

QVariant lstpodmienka::colour_of(const db::Row& row) const {
    // A logical field gives blue or nothing. A text field is compared with the codes exactly,
    // after trimming, and an unknown code gives no colour.
    if (row.has(cpolecolor, Type::logical)) return row.flag(cpolecolor) ? QColor(Qt::blue) : QVariant();
    for (const auto& [code, colour] : colours) {
        if (row.has(cpolecolor, Type::text) && row.trimmed(cpolecolor) == code) return colour;
    }
    return {};
}

void lstpodmienka::item_checked(bool ticked) {
    if (is_marked(source(), cpolebold)) {
        refuse_withdrawal();
    } else {
        source().set(cpolecheck, ticked);
    }
    // This also runs after a refusal, when the row has not changed.
    if (on_check) on_check();
}

void lstpodmienka::vytvorvyraz() {
    const AppliedConditions applied = applied_conditions(source());
    pfilter = applied.filter;
    pfiltersql = applied.sql;
    runtime().variables.set("pfilter", pfilter);
    set_text_property(form(), "pfilter", pfilter);
    set_text_property(form(), "pfiltersql", pfiltersql);
}

void lstpodmienka::ukazvyraz() {
    vytvorvyraz();
    // The filter shown is the one set on the browsed cursor, which can differ from the `pfilter`
    // just built. If that cursor is not open, the text is empty.
    const db::Cursor* browsed = session().find(text_property(form(), "calias").value_or(""));
    runtime().open_form("e_edit", {browsed != nullptr ? browsed->filter() : "",
                                   fmt::format("Nastavený filter v jazyku {}", language_name)});
}

void lstpodmienka::shmenuitem() {
    const runtime::MenuItem edit{"Upraviť", [this] { call_active_form(runtime(), "do_filter"); }};
    QMenu* menu = open_menu({edit}, [this](runtime::Menu& bars) {
        if (shdoplnitem) shdoplnitem(bars);
        bars.emplace_back();
        bars.push_back({fmt::format("Zobraziť príkaz {}", language_name), [this] { ukazvyraz(); }});
    });
    gui::on(*menu, &QMenu::aboutToHide, *this, [this] { nmousestlac = 1; });
}

}  // namespace virmo::controls
