// The columns of a grid whose user chooses them.

#include <QHeaderView>
#include <QListWidget>

#include "controls/forms/grdgrid.h"
#include "suite/definition.h"
#include "suite/forms/controls.h"

namespace virmo::controls {
namespace {

/// The captions that a table's definition gives its fields.
class Captions {
public:
    explicit Captions(std::string_view table) {
        if (const auto definition = suite::find_definition(table)) captions_ = definition->captions;
    }

    /// Fit for a comma list.
    std::string of(std::string_view field) const {
        const Value* caption = captions_.find(text::lower(field));
        return caption != nullptr ? text::replace_all(caption->text(), ",", "") : text::proper(field);
    }

private:
    db::Values captions_;
};

/// A list of fields to tick, and to drag into order.
class ColumnChooser : public gui::Form {
public:
    explicit ColumnChooser(runtime::Runtime& runtime) : Form(runtime, "vyberpolia") {
        auto* column = new QVBoxLayout(this);
        column->addWidget(&list_);
        column->addLayout(suite::button_row({&confirm_, &cancel_}));
        list_.setDragDropMode(QAbstractItemView::InternalMove);
        confirm_.setDefault(true);
        set_caption("Výber stĺpcov");
        resize(280, 380);
    }

    void offer(const std::string& field, const std::string& caption, bool shown) {
        auto* item = new QListWidgetItem(gui::to_qt(caption), &list_);
        item->setData(Qt::UserRole, gui::to_qt(field));
        item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }

    /// None when the user gave up.
    std::vector<std::string> chosen;

private:
    void confirm() {
        for (int row = 0; row < list_.count(); ++row) {
            const QListWidgetItem& item = *list_.item(row);
            if (item.checkState() == Qt::Checked)
                chosen.push_back(gui::from_qt(item.data(Qt::UserRole).toString()));
        }
        release();
    }

    QListWidget list_;
    suite::cmdcommandbutton confirm_{"Zapísať", [this] { confirm(); }};
    suite::cmdcommandbutton cancel_{"Storno", [this] { release(); }};
};

}  // namespace

void grdgrid::show_fields(std::string_view fields, std::string_view widths) {
    const Captions captions(recordsource);
    std::vector<std::string> headings;
    for (const std::string& field : text::list_items(fields)) headings.push_back(captions.of(field));

    czoznampoli = fields;
    czoznamvelkosti = widths;
    czoznamheader = text::join(headings, ",");
    vytvorpolia();
    for (int column = 0; column < rows_.columnCount(); ++column) {
        if (is_check_column(column))
            setColumnWidth(column,
                           std::max(columnWidth(column), horizontalHeader()->sectionSizeHint(column)));
    }
}

bool grdgrid::is_check_column(int column) const {
    return rows_.columns().at(static_cast<std::size_t>(column)).kind == CursorModel::Column::Kind::check;
}

void grdgrid::odpocetpoli() {
    std::vector<std::string> fields;
    std::vector<std::string> widths;
    for (int column = 0; const CursorModel::Column& each : rows_.columns()) {
        const int width = columnWidth(column++);
        if (each.kind == CursorModel::Column::Kind::picture) continue;
        fields.push_back(each.source);
        widths.push_back(std::to_string(width));
    }
    czoznampoli = text::join(fields, ",");
    czoznamvelkosti = text::join(widths, ",");
}

void grdgrid::poliapropvelkost() {
    // The scroll bar always has its room, so that the widths do not depend on the number of rows.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    int room = width() - 2 * frameWidth() - style()->pixelMetric(QStyle::PM_ScrollBarExtent) -
               (verticalHeader()->isHidden() ? 0 : verticalHeader()->maximumWidth());

    std::vector<int> widths;
    for (int column = 0; column < rows_.columnCount(); ++column) widths.push_back(columnWidth(column));
    // Rounding would wear the proportions down over many resizes; they change only with the user's widths.
    if (widths != spread_widths_) proportions_ = widths;

    int shares = 0;
    for (int column = 0; const int proportion : proportions_) {
        is_check_column(column++) ? room -= proportion : shares += proportion;
    }
    spread_widths_.clear();
    for (int column = 0; const int proportion : proportions_) {
        if (!is_check_column(column) && shares > 0) {
            setColumnWidth(column, std::max(room, 0) * proportion / shares);
            room -= columnWidth(column);
            shares -= proportion;
        }
        spread_widths_.push_back(columnWidth(column++));
    }
}

bool grdgrid::vyberpolia() {
    const db::Cursor* source = rows_.cursor();
    if (source == nullptr) return false;

    const Captions captions(recordsource);
    ColumnChooser chooser(gui::form_of(*this)->runtime());
    for (const CursorModel::Column& column : rows_.columns())
        chooser.offer(column.source, column.caption, true);
    for (const db::Field& field : source->schema().fields()) {
        if (column_of(field.name) < 0 && field.value_type() != Type::bytes)
            chooser.offer(field.name, captions.of(field.name), false);
    }
    chooser.run_modal();
    if (chooser.chosen.empty()) return false;

    std::vector<std::string> widths;
    for (const std::string& field : chooser.chosen) {
        const int column = column_of(field);
        widths.push_back(
            std::to_string(column < 0 ? horizontalHeader()->defaultSectionSize() : columnWidth(column)));
    }
    show_fields(text::join(chooser.chosen, ","), text::join(widths, ","));
    requery();
    return true;
}

}  // namespace virmo::controls
