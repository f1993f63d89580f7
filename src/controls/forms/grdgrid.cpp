#include "controls/forms/grdgrid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "controls/cell_text.h"
#include "controls/forms/data_list.h"

namespace virmo::controls {
namespace {

using Kind = CursorModel::Column::Kind;

constexpr int picture_column_width = 18;
constexpr int row_padding = 5;
constexpr QColor marked_row(255, 244, 194);
constexpr QColor tinted_column(232, 241, 252);

}  // namespace

grdgrid::grdgrid(gui::Form& form) : rows_(form.runtime(), form.session()) {
    rows_.setParent(this);
    rows_.look = [this](const db::Row& row, int column, int role) { return row_look(row, column, role); };
    setVerticalHeader(marks_);
    setModel(&rows_);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectRows);
    setTabKeyNavigation(false);
    setWordWrap(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(picture_column_width);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->hide();
    nastavfont();
}

std::vector<CursorModel::Column> grdgrid::columns() const {
    const auto captions = text::split(czoznamheader, ",");
    std::vector<CursorModel::Column> columns;
    for (const std::string& field : text::list_items(czoznampoli)) {
        const bool logical = rows_.cursor() != nullptr && rows_.cursor()->has(field, Type::logical);
        const std::size_t i = columns.size();
        columns.push_back({field, i < captions.size() ? text::trim(captions[i]) : text::proper(field),
                           logical ? Kind::check : Kind::text});
    }
    if (!cpoleobr.empty()) columns.push_back({cpoleobr, "?", Kind::picture});
    return columns;
}

void grdgrid::vytvorpolia() {
    // The kinds of the columns depend on the fields, so the model must know the alias first.
    rows_.set_columns(recordsource, {});
    rows_.set_columns(recordsource, columns());

    int column = 0;
    for (const int width : widths_of(czoznamvelkosti)) {
        if (width > 0) setColumnWidth(column, width);
        ++column;
    }
    if (!cpoleobr.empty()) setColumnWidth(rows_.columnCount() - 1, picture_column_width);
}

int grdgrid::column_of(std::string_view field) const {
    const auto& all = rows_.columns();
    const auto found = std::ranges::find_if(
        all, [&](const auto& column) { return text::equal_ignoring_case(column.source, field); });
    return found == all.end() ? -1 : static_cast<int>(found - all.begin());
}

void grdgrid::nastavfont() {
    if (auto parts = text::list_items(cfont); !parts.empty()) {
        parts.resize(3);
        const int size = static_cast<int>(Decimal::leading(parts[1]).to_integer());
        setFont(QFont(gui::to_qt(parts[0]), size > 0 ? size : -1,
                      text::contains(parts[2], "B") ? QFont::Bold : QFont::Normal,
                      text::contains(parts[2], "I")));
    }
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + row_padding);
}

void grdgrid::zmenfarbustlpca() {
    tinted_columns_.clear();
    for (const std::string& field : text::list_items(czoznoznpoli))
        tinted_columns_.push_back(column_of(field));
    viewport()->update();
}

void grdgrid::zmenaeditacie() {
    for (const std::string& field : text::list_items(czoznmodipoli)) {
        if (const int column = column_of(field); column >= 0) rows_.set_editable(column, lcimodify);
    }
}

QVariant grdgrid::row_look(const db::Row& row, int column, int role) const {
    if (role == Qt::FontRole) return bold_font(is_marked(row, cpolebold));
    if (role == Qt::ForegroundRole && greys_deleted_ && row.deleted()) return QColor(Qt::gray);
    if (role != Qt::BackgroundRole) return {};
    if (tints_marked_ && is_marked(row, cpolecheck)) return marked_row;
    return std::ranges::count(tinted_columns_, column) > 0 ? tinted_column : QVariant();
}

void grdgrid::set_highlight_colour(int colour) {
    const QColor fill = gui::colour_to_qt(colour);
    QPalette colours = palette();
    colours.setColor(QPalette::Highlight, fill);
    colours.setColor(QPalette::HighlightedText, qGray(fill.rgb()) < 150 ? Qt::white : Qt::black);
    setPalette(colours);
}

void grdgrid::set_highlight(bool filled, int frame_width) {
    frame_width_ = filled ? 0 : frame_width;
    setSelectionMode(filled ? SingleSelection : NoSelection);
    if (!filled) clearSelection();
}

void grdgrid::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (frame_width_ == 0 || !currentIndex().isValid()) return;

    const int row = currentIndex().row();
    const int right = std::min(viewport()->width(), horizontalHeader()->length() - horizontalOffset());
    QPainter painter(viewport());
    painter.setPen(QPen(palette().highlight(), frame_width_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(0, rowViewportPosition(row) - 1, right - 1, rowHeight(row));
}

void grdgrid::requery() {
    const int column = currentIndex().column();
    const int first_shown = verticalScrollBar()->value();
    rows_.reload();
    verticalScrollBar()->setValue(first_shown);

    db::Cursor* cursor = rows_.cursor();
    if (rows_.rowCount() > 0 && rows_.position_of(cursor->record()) < 0) cursor->go(rows_.record_at(0));
    show_current_row(column);
}

void grdgrid::refresh() {
    rows_.refresh();
    show_current_row(currentIndex().column());
}

void grdgrid::show_current_row(int column) {
    if (rows_.cursor() == nullptr) return;
    const Override by_program(following_cursor_, true);
    setCurrentIndex(rows_.index(rows_.position_of(rows_.cursor()->record()), std::max(column, 0)));
}

void grdgrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    viewport()->update();
    marks_->viewport()->update();
    if (current.isValid() && !following_cursor_) follow_user(current.row());
}

void grdgrid::follow_user(int position) {
    const bool moved = gui::respond(*this, [&] {
        db::Cursor* cursor = rows_.cursor();
        if (cursor != nullptr && cursor->record() != rows_.record_at(position))
            cursor->go(rows_.record_at(position));
    });
    if (!moved) {
        // The row that was left could not be stored, and the cursor is still on it.
        QMetaObject::invokeMethod(
            this, [this] { refresh(); }, Qt::QueuedConnection);
    } else if (afterrowcolchange) {
        gui::respond(*this, afterrowcolchange);
    }
}

void grdgrid::mousePressEvent(QMouseEvent* event) {
    // Qt does not move to a check box that is clicked, but its row is the one that will change.
    const QModelIndex cell = indexAt(event->pos());
    if (cell.flags().testFlag(Qt::ItemIsUserCheckable)) setCurrentIndex(cell);
    QTableView::mousePressEvent(event);
}

void grdgrid::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton && pravetlacidlo) gui::respond(*this, pravetlacidlo);
}

void grdgrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const bool on_row = event->button() == Qt::LeftButton && indexAt(event->pos()).isValid();
    QTableView::mouseDoubleClickEvent(event);
    if (on_row && dblclick) gui::respond(*this, dblclick);
}

}  // namespace virmo::controls
