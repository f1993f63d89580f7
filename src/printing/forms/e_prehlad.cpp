/*
 * Shows a copy of the current work area in a grid. The form makes the copy and gives it to
 * RowsModel, which fetches and formats a cell when the view asks for it.
 */
#include "printing/forms/e_prehlad.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace virmo::printing {
namespace {

// The model owns the copied rows but just refers to the formats, which must outlive it.
class RowsModel final : public QAbstractTableModel {
public:
    RowsModel(std::unique_ptr<db::Cursor> rows, const Formats& formats, QObject& owner)
        : QAbstractTableModel(&owner), rows_(std::move(rows)), formats_(formats) {}

    int rowCount(const QModelIndex&) const override { return static_cast<int>(rows_->record_count()); }
    int columnCount(const QModelIndex&) const override { return static_cast<int>(rows_->schema().size()); }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
        return gui::to_qt(rows_->schema()[section].name);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const Type type = rows_->schema()[index.column()].value_type();
        if (role == Qt::TextAlignmentRole && type == Type::number)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // Binary columns show as blank cells, while their headers still appear.
        if (role != Qt::DisplayRole || type == Type::bytes) return {};

        std::string shown;
        // Records are numbered from 1 and the view's rows from 0, so view row 0 fetches record 1.
        // The text starts out empty and stays so if nothing is assigned.
        gui::respond(*this,
                     [&] { shown = formats_.to_text(rows_->fetch(index.row() + 1).value(index.column())); });
        return gui::to_qt(text::trim_right_view(shown));
    }

private:
    std::unique_ptr<db::Cursor> rows_;
    const Formats& formats_;
};

}  // namespace

e_prehlad::e_prehlad(runtime::Runtime& runtime) : Form(runtime, "e_prehlad") {
    set_caption("Prehľad údajov");
    std::unique_ptr<db::Cursor> rows = session().make_copy(session()[session().current_alias()]);

    auto* grid = new QTableView(this);
    // A view does not own its model, so the grid is made the model's parent. Closing down then
    // runs from form to grid to model, and the copied rows go with it.
    grid->setModel(new RowsModel(std::move(rows), runtime.formats, *grid));
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    grid->setAlternatingRowColors(true);
    // The widths come from the cells, so the model has to be set by now.
    grid->resizeColumnsToContents();
    (new QVBoxLayout(this))->addWidget(grid);
    resize(760, 460);
}

}  // namespace virmo::printing
