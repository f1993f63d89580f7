/*
 * Paints a table's vertical header by hand, taking the current row from the grid and the deletion
 * state from the cursor model.
 */
#include "controls/forms/row_marks.h"

#include <QPainter>

namespace virmo::controls {
namespace {

constexpr int mark_width = 11;

}  // namespace

RowMarks::RowMarks(QTableView& grid, const CursorModel& rows)
    : QHeaderView(Qt::Vertical, &grid), grid_(grid), rows_(rows) {
    // A header built on its own takes no clicks until told to, unlike the one a table view makes
    // itself.
    setSectionsClickable(true);
}

void RowMarks::show_marks(bool current, bool deleted) {
    marks_current_ = current;
    marks_deleted_ = deleted;
    setFixedWidth((current ? mark_width : 0) + (deleted ? mark_width : 0));
    setVisible(current || deleted);
    viewport()->update();
}

bool RowMarks::is_deleted(int row) const {
    bool deleted = false;
    // A row that cannot be read counts as not deleted, so painting goes on.
    attempt([&] { deleted = rows_.row_at(row).deleted(); });
    return deleted;
}

void RowMarks::paintSection(QPainter* painter, const QRect& place, int row) const {
    painter->fillRect(place, palette().window());
    if (marks_deleted_ && is_deleted(row)) {
        // The block keeps to the right end: in a strip 22 wide it starts at 13, clear of the
        // arrow's tip at 8.
        painter->fillRect(place.adjusted(place.width() - mark_width + 2, 2, -2, -2), palette().windowText());
    }
    if (marks_current_ && row == grid_.currentIndex().row()) {
        const QPoint tip(place.left() + mark_width - 3, place.center().y());
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().windowText());
        painter->drawPolygon(QPolygon({tip, tip + QPoint(-5, -5), tip + QPoint(-5, 5)}));
    }
}

}  // namespace virmo::controls
