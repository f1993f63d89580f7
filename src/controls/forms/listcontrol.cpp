/*
 * Shows the rows of a cursor in two widgets, a tree for the detail view and a list view for the
 * other three, with one of them visible at a time. Both use one model and one selection, so a
 * change of view keeps the selected item. `init` opens the source, loads the pictures, sizes the
 * control and then fills it. A selection by the user moves the cursor to that row through
 * `choose`, while one made by `select` leaves the cursor alone. Adding, editing and erasing change
 * the source first, then fill the list anew and write the memo last.
 */
#include "controls/forms/listcontrol.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>

#include "controls/cell_text.h"
#include "controls/forms/drops.h"
#include "platform/gui/pictures.h"

namespace virmo::controls {
namespace {

constexpr int scroll_bar_reserve = 20;
constexpr int column_margin = 5;
constexpr const char* view_names[] = {"Veľké ikony", "Malé ikony", "Zoznam", "Detail"};

std::string picture_named(const db::Row& row, const std::string& field, const std::string& otherwise) {
    const std::string file = field.empty() ? "" : row.trimmed(field);
    return file.empty() ? otherwise : file;
}

}  // namespace

listcontrol::listcontrol(gui::Form& form) : DataList(form), items_(form.runtime(), form.session()) {
    cpolekey = "recno()";
    setFrameStyle(QFrame::StyledPanel);
    items_.setParent(this);
    items_.look = [this](const db::Row& row, int column, int role) { return item_look(row, column, role); };

    for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{&details_, &icons_}) {
        view->setModel(&items_);
        pass_drops_on(*view->viewport(), runtime());
        // A scrolling view receives its mouse events at the viewport, so the filter has to sit
        // there and not on the view.
        view->viewport()->installEventFilter(this);
        view->lower();
    }
    // This must follow `setModel`, which gives a view a new selection model. Sharing one lets
    // `selected` ask the detail view even while the icons are shown.
    icons_.setSelectionModel(details_.selectionModel());
    icons_.setSelectionBehavior(QAbstractItemView::SelectRows);
    details_.setRootIsDecorated(false);
    details_.setUniformRowHeights(true);
    header().setStretchLastSection(false);
    header().setSectionsMovable(false);
    header().setSectionsClickable(true);
    set_view(view_);

    gui::on(*details_.selectionModel(), &QItemSelectionModel::selectionChanged, *this, [this] {
        if (!selecting_) choose(selected());
    });
}

void listcontrol::init() {
    // With "3" alone the control starts in detail; with "0123" it keeps the view it has.
    if (cpovtyp.find_first_of("012") == std::string::npos && text::contains(cpovtyp, "3"))
        set_view(View::detail);
    if (lcicheck) {
        items_.on_tick = [this](int position, bool ticked) {
            // `item_checked` works on the source's current row, so the cursor has to move to the
            // ticked row first.
            choose(position);
            nmousestlac = 1;
            select(position);
            item_checked(ticked);
        };
    }
    details_.setFont(QFont(gui::to_qt(font)));
    icons_.setFont(details_.font());

    start_memo();
    open_source();
    if (lciobrazky) naplnobrazky();
    show_buttons();
    if (ljednoform) blank_edit_values();
    blend_into_page();
    // The first fill sizes the columns, so the control must have its own size by then.
    if (form().layout() != nullptr) form().layout()->activate();
    upravvelkost();
    if (form().name() != "M_PRAC") naplnobsah();
}

void listcontrol::open_source() {
    if (cdaba.empty() || session().find(cdaba) != nullptr || !session().can_find(cdaba)) return;
    // The alias replaces the name, because later calls find the cursor through `cdaba`.
    cdaba = session().use(cdaba).alias();
}

QAbstractItemView& listcontrol::olelist() {
    if (view_ == View::detail) return details_;
    return icons_;
}

void listcontrol::set_view(View view) {
    view_ = view;
    const bool large = view == View::large_icons;
    icons_.setViewMode(large ? QListView::IconMode : QListView::ListMode);
    icons_.setMovement(QListView::Static);
    icons_.viewport()->setAcceptDrops(true);
    icons_.setFlow(view == View::list ? QListView::TopToBottom : QListView::LeftToRight);
    icons_.setWrapping(true);
    icons_.setResizeMode(QListView::Adjust);
    icons_.setSpacing(large ? 6 : 1);
    icons_.setIconSize(large ? QSize(32, 32) : QSize(16, 16));
    icons_.setVisible(view != View::detail);
    details_.setVisible(view == View::detail);
    setFocusProxy(&olelist());
}

void listcontrol::upravvelkost() {
    const bool right = lukazcommand && lcommandvpravo;
    const bool below = lukazcommand && !lcommandvpravo;
    // With the buttons at the right, a width of 300 and a button of 60 leave 227 for the list. It
    // ends at x 228, and the buttons start at 235, which leaves 5 pixels after them.
    const int list_width = width() - (right ? cmdpridat.width() + 13 : 4);
    const int list_height = height() - (lcizobraztoolbar ? 24 : below ? cmdpridat.height() + 9 : 4);
    const QRect place(2, lcizobraztoolbar ? 25 : 1, list_width, list_height);
    for (QFrame* view : std::initializer_list<QFrame*>{&details_, &icons_}) {
        // Under the strip a height of 200 would take the list down to y 200, one past the last
        // pixel, so it is clipped to the control.
        view->setGeometry(place & rect());
        view->setFrameShape(lcizobraztoolbar || below ? QFrame::StyledPanel : QFrame::NoFrame);
    }

    if (right) return place_buttons({place.right() + 7, place.top() + 2}, Qt::Vertical);
    // Under a free strip the list reaches the bottom, so the strip takes the buttons.
    place_buttons({2, lcizobraztoolbar ? 1 : height() - cmdpridat.height() - 4}, Qt::Horizontal);
}

void listcontrol::naplnobsah(bool nezakazuj) {
    if (cdaba.empty()) return;
    const bool has_rows = list_rows(true);
    // The last call passes true only when there are rows and `nezakazuj` is set; in the other
    // cases it passes false.
    allow_changes(has_rows);
    if (has_rows && !nezakazuj) allow_changes(false);
}

bool listcontrol::list_rows(bool refit) {
    db::Cursor& rows = session().select(cdaba);
    // An empty model starts at the top of the source; a refill tries to stay on the current row.
    items_.rowCount() == 0 ? static_cast<void>(rows.top()) : rows.go_or_top(rows.record());

    std::vector<int> widths;
    widths.reserve(header().count());
    // Read before the columns are set again, so that widths the user has dragged survive a refill.
    // A header without columns gives an empty list, which `size_columns` takes for the first fill.
    for (int column = 0; column < header().count(); ++column) widths.push_back(header().sectionSize(column));

    const bool hides = !lzobrneukazovat && rows.has("neukazovat", Type::logical);
    ticks_.clear();
    items_.set_columns(cdaba, columns());
    items_.reload(hides ? db::where([](const db::Row& row) { return !row.flag("neukazovat"); })
                        : db::Where());

    // Where rows are hidden, the count includes them, both for the result and for the room kept
    // for the scroll bar.
    const std::int64_t count = hides ? rows.count() : items_.rowCount();
    size_columns(widths, count > nmaxbezscrollbaru ? scroll_bar_reserve : 0, refit);
    select(items_.position_of(rows.record()));
    return count > 0;
}

std::vector<CursorModel::Column> listcontrol::columns() const {
    const auto fields = text::list_items(cpolia);
    auto captions = text::split(text::trim(chlavpolia), ",");
    if (captions.empty()) captions.emplace_back();

    std::vector<CursorModel::Column> columns;
    // The captions set the number of columns: the fields "a,b" under the captions "A,B,C" give a
    // third column of empty text, and surplus fields are dropped.
    for (std::size_t i = 0; i < captions.size(); ++i) {
        columns.push_back({i < fields.size() ? fields[i] : "''", text::trim(captions[i])});
    }
    return columns;
}

/// The last column takes the room that the others leave; once there, the last of several is only narrowed.
void listcontrol::size_columns(const std::vector<int>& previous, int reserve, bool refit) {
    const bool first_fill = previous.empty();
    const std::vector<int> widths = first_fill ? widths_of(csirpolia) : previous;
    const int last = header().count() - 1;
    // A width of 300 with a reserve of 20 leaves 275. If the first of two columns takes 100, the
    // last gets 175 at the first fill; a later refit cuts it to 175 if it is wider and otherwise
    // leaves it.
    int room = details_.width() - column_margin - reserve;
    for (int column = 0; column <= last; ++column) {
        const auto i = static_cast<std::size_t>(column);
        if (i < widths.size() && widths[i] > 0) header().resizeSection(column, widths[i]);
        if (column < last) room -= header().sectionSize(column);
    }
    const bool fit = first_fill || (refit && (last == 0 || header().sectionSize(last) > room));
    if (fit && room > 0) header().resizeSection(last, room);
}

QVariant listcontrol::item_look(const db::Row& row, int column, int role) const {
    if (role == Qt::FontRole) return bold_font(is_marked(row, cpolebold));
    if (column > 0) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole: return gui::to_qt(cell_text(runtime().formats, items_.value_of(row, 0), 0));
        case Qt::DecorationRole: return lciobrazky ? picture_of(row) : QVariant();
        case Qt::TextAlignmentRole:
            return static_cast<int>((view_ == View::large_icons ? Qt::AlignHCenter : Qt::AlignLeft) |
                                    Qt::AlignVCenter);
        case Qt::CheckStateRole:
            if (!lcicheck) return {};
            return check_state(cpolecheck.empty() ? ticks_.contains(row.record()) : row.flag(cpolecheck));
        default: return {};
    }
}

void listcontrol::naplnobrazky() {
    load_picture(large_pictures_, defaikona);
    load_picture(small_pictures_, defamikona);
    // The rows are scanned only when both picture fields are set; with just one of them, the
    // defaults are all that is loaded.
    if (cpoleicon.empty() || cpolemicon.empty() || cdaba.empty()) return;

    open_source();
    source().scan({}, [this](const db::Row& row) {
        load_picture(large_pictures_, row.trimmed(cpoleicon));
        load_picture(small_pictures_, row.trimmed(cpolemicon));
        return true;
    });
}

void listcontrol::load_picture(Pictures& pictures, const std::string& file) const {
    // Pictures are kept by stem, so "car.bmp" and "car.ico" share the one that was loaded first.
    const std::string key = host::path::stem(file);
    if (!key.empty() && !pictures.contains(key)) pictures[key] = gui::icon(runtime().files, file);
}

QVariant listcontrol::picture_of(const db::Row& row) const {
    const bool large = view_ == View::large_icons;
    const Pictures& pictures = large ? large_pictures_ : small_pictures_;
    const std::string file =
        large ? picture_named(row, cpoleicon, defaikona) : picture_named(row, cpolemicon, defamikona);
    const auto found = pictures.find(host::path::stem(file));
    // A row that names a picture which did not load gets none; the default stands in just for a
    // row that names nothing.
    return found == pictures.end() || found->second.isNull() ? QVariant() : QVariant(found->second);
}

int listcontrol::selected() const {
    const QItemSelection selection = details_.selectionModel()->selection();
    return selection.isEmpty() ? -1 : selection.front().top();
}

void listcontrol::select(int position) {
    const QModelIndex item = items_.index(position, 0);
    if (!item.isValid()) return;
    // While this is set, the handler of `selectionChanged` does not call `choose`, so the cursor
    // and `vhodnota` keep their values.
    const Override by_program(selecting_, true);
    details_.selectionModel()->setCurrentIndex(
        item, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    olelist().scrollTo(item);
}

void listcontrol::pridaj() {
    if (ljednoform) {
        source().append(edit_values);
    } else if (!run_action(cprgpridaj)) {
        return;
    }
    naplnobsah();

    const int last = items_.rowCount() - 1;
    if (last >= 0) {
        // The buttons act on the current row, so it must be the one that is shown as selected.
        select(last);
        if (source().record() != items_.record_at(last)) source().go(items_.record_at(last));
        // The first row of a list becomes its default.
        if (lcidefault && last == 0) nastavdefault();
    }
    write_memo();
}

void listcontrol::uprava() {
    if (ljednoform) {
        source().set(edit_values);
    } else {
        run_action(cprguprav);
    }
    naplnobsah(true);
    if (lcidefault) nastavdefault();
    write_memo();
}

void listcontrol::press_remove() {
    if (ljednoform) zavriupravy();
    vymaz();
}

void listcontrol::vymaz() {
    // When nothing was erased, neither the list nor the memo is touched.
    if (!erase_current()) return;
    naplnobsah();
    write_memo();
}

void listcontrol::nastavdefault() {
    mark_default();
    naplnobsah();
    write_memo();
}

void listcontrol::zavriupravy() {
    blank_edit_values();
    DataList::zavriupravy();
}

void listcontrol::shmenuitem() {
    open_menu(item_menu(false), shdoplnitem);
}

void listcontrol::shmenunoitem() {
    runtime::Menu bars;
    for (const char* name : view_names) {
        // The number of entries so far is both the value of the view and its digit in `cpovtyp`,
        // so it must be read before the entry is added.
        const auto view = static_cast<View>(bars.size());
        const bool offered = text::contains(cpovtyp, std::to_string(bars.size()));
        bars.push_back({name});
        // A view that is not offered keeps its entry, though without an action, because the
        // present view's entry is found below by its position.
        if (offered) bars.back().action = [this, view] { set_view(view); };
    }
    QMenu* menu = open_menu(std::move(bars), shdoplnnoitem);
    if (menu == nullptr) return;
    if (QAction* present = menu->actions().value(static_cast<int>(view_))) {
        present->setCheckable(true);
        present->setChecked(true);
    }
    gui::on(*menu, &QMenu::aboutToHide, *this, [this] { nmousestlac = 1; });
}

}  // namespace virmo::controls
