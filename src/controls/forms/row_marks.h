#pragma once

#include <QHeaderView>
#include <QTableView>

#include "controls/forms/cursor_model.h"

namespace virmo::controls {

/// The narrow strip left of a grid's rows: an arrow at the current row, and a block at each deleted one.
class RowMarks : public QHeaderView {
public:
    RowMarks(QTableView& grid, const CursorModel& rows);

    /// With neither kind the strip is hidden.
    void show_marks(bool current, bool deleted);

protected:
    void paintSection(QPainter* painter, const QRect& place, int row) const override;

private:
    bool is_deleted(int row) const;

    const QTableView& grid_;
    const CursorModel& rows_;
    bool marks_current_ = false;
    bool marks_deleted_ = false;
};

}  // namespace virmo::controls
