/*
 * Feeds a Qt view from a cursor: records_ holds a record number for each grid row, and the rows
 * themselves are fetched when the view asks for them. set_columns comes first and empties the
 * model, reload then takes the record numbers, and refresh only drops the fetched rows so that
 * their values are read anew. A change runs from setData through store into the cursor. The hooks
 * look, on_tick, accepts and on_edit let the owner step in.
 */
#include "controls/forms/cursor_model.h"

#include <QFont>

#include "controls/cell_text.h"
#include "platform/db/row_expression.h"
#include "platform/gui/convert.h"
#include "platform/gui/events.h"

namespace virmo::controls {
namespace {

/// A few screens: a view asks for each cell's roles many times over.
constexpr std::size_t most_fetched_rows = 512;
constexpr int places_of_expressions = 2;

using Kind = CursorModel::Column::Kind;

QVariant alignment(bool right) {
    return static_cast<int>((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

}  // namespace

QVariant bold_font(bool bold) {
    if (!bold) return {};
    QFont font;
    font.setBold(true);
    return font;
}

CursorModel::CursorModel(runtime::Runtime& runtime, db::Session& session)
    : runtime_(runtime), session_(session) {}
CursorModel::~CursorModel() = default;

void CursorModel::set_columns(std::string alias, std::vector<Column> columns) {
    beginResetModel();
    alias_ = std::move(alias);
    columns_ = std::move(columns);
    records_.clear();
    fetched_.clear();
    // These are kept by column number, so they are worthless once the columns change.
    expressions_.clear();
    endResetModel();
}

void CursorModel::set_editable(int column, bool editable) {
    columns_.at(static_cast<std::size_t>(column)).editable = editable;
}

void CursorModel::reload(const db::Where& where) {
    std::vector<db::RecordNumber> records;
    // Read before the reset begins: if this fails, the model keeps its old rows.
    if (const db::Cursor* source = cursor()) records = source->numbers(where);

    beginResetModel();
    records_ = std::move(records);
    fetched_.clear();
    endResetModel();
}

void CursorModel::refresh() {
    fetched_.clear();
    // Without rows or columns there is no range to report.
    if (hasIndex(0, 0)) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int CursorModel::position_of(db::RecordNumber record) const {
    if (const auto found = std::ranges::find(records_, record); found != records_.end()) {
        return static_cast<int>(found - records_.begin());
    }
    // Rows that were still in the buffer come last, and may have got their numbers since.
    for (int position = rowCount() - 1; position >= 0 && record_at(position) < 0; --position) {
        // With the numbers 1, 2, -1, -2 the search tries -2, then -1, and stops at 2. A row that
        // cannot be fetched counts as no match.
        bool same = false;
        attempt([&] { same = session_[alias_].fetch(record_at(position)).record() == record; });
        if (same) return position;
    }
    return -1;
}

// The reference lasts until the fetched rows are cleared: by a reload, a refresh, new columns, or
// a fetch that finds 512 rows already held.
const db::Row& CursorModel::row_at(int position) const {
    if (const auto found = fetched_.find(position); found != fetched_.end()) return found->second;
    if (fetched_.size() >= most_fetched_rows) fetched_.clear();
    return fetched_.emplace(position, session_[alias_].fetch(record_at(position))).first->second;
}

const db::Field* CursorModel::field_of(int column) const {
    const db::Cursor* source = cursor();
    if (source == nullptr || !source->has(column_at(column).source)) return nullptr;
    return &source->schema()[column_at(column).source];
}

Value CursorModel::value_of(const db::Row& row, int column) const {
    const std::string& source = column_at(column).source;
    if (row.has(source)) return row.value(source);

    // Built on first use and kept for the column, not made anew for each row.
    auto& expression = expressions_[column];
    if (!expression) expression = std::make_unique<db::RowExpression>(session_, source, alias_);
    return expression->value(row);
}

// A field tells its type itself; an expression is judged by the first row, so without rows it
// counts as not numeric.
bool CursorModel::is_numeric(int column) const {
    if (const db::Field* field = field_of(column)) return field->value_type() == Type::number;
    bool numeric = false;
    if (!records_.empty()) attempt([&] { numeric = value_of(row_at(0), column).is_number(); });
    return numeric;
}

int CursorModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(records_.size());
}

int CursorModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant CursorModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || cursor() == nullptr) return {};
    // A message box in the middle of painting would only bring on more painting.
    try {
        const db::Row& row = row_at(index.row());
        // The hook's answer wins when it is a valid value; otherwise the cell's own is used.
        const QVariant own = look ? look(row, index.column(), role) : QVariant();
        return own.isValid() ? own : cell(row, index.column(), role);
    } catch (const Error& error) {
        // The error text appears in the cell and in its tip; other roles get nothing.
        return role == Qt::DisplayRole || role == Qt::ToolTipRole ? gui::to_qt(error.what()) : QVariant();
    }
}

QVariant CursorModel::cell(const db::Row& row, int column, int role) const {
    const Kind kind = column_at(column).kind;
    if (kind == Kind::check && role == Qt::CheckStateRole)
        return check_state(value_of(row, column) == Value(true));
    // A check column has no text, and a picture column gives its text only to an editor.
    if (kind == Kind::check || (kind == Kind::picture && role != Qt::EditRole)) return {};

    if (role == Qt::TextAlignmentRole) return alignment(value_of(row, column).is_number());
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const db::Field* field = field_of(column);
    const int places = field != nullptr ? field->decimals : places_of_expressions;
    return gui::to_qt(cell_text(runtime_.formats, value_of(row, column), places));
}

QVariant CursorModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return gui::to_qt(column_at(section).caption);
    if (role != Qt::TextAlignmentRole) return {};
    return wraps_captions ? static_cast<int>(Qt::AlignCenter) | Qt::TextWordWrap
                          : alignment(is_numeric(section));
}

Qt::ItemFlags CursorModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return {};
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // With on_tick set, the first column can be ticked whatever its kind, even if it is not
    // editable.
    if (on_tick && index.column() == 0) flags |= Qt::ItemIsUserCheckable;

    const Column& column = column_at(index.column());
    // An expression has no field to write to, so it cannot be edited.
    if (column.editable && column.kind != Kind::picture && field_of(index.column()) != nullptr) {
        flags |= column.kind == Kind::check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    }
    return flags;
}

bool CursorModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    bool stored = false;
    // An error leaves `stored` false. The refresh follows in either case, as the fetched rows may
    // no longer match the cursor.
    gui::respond(*this, [&] { stored = store(index, value, role); });
    refresh();
    return stored;
}

bool CursorModel::store(const QModelIndex& index, const QVariant& value, int role) {
    const bool is_tick = role == Qt::CheckStateRole;
    // The tick goes to the hook alone; no field is written here.
    if (is_tick && on_tick && index.column() == 0) {
        on_tick(index.row(), value == check_state(true));
        return true;
    }

    // An editor that is only opened and closed must not write back what showing the value has cut off.
    const db::Field* field = field_of(index.column());
    if (field == nullptr || value == data(index, role)) return false;
    // Text that gives no value for the field is refused, as is a value that accepts turns down.
    const std::optional<Value> typed =
        is_tick ? Value(value == check_state(true))
                : typed_value(runtime_.formats, *field, gui::from_qt(value.toString()));
    if (!typed || (accepts && !accepts(*typed))) return false;

    db::Cursor& source = session_[alias_];
    // set writes into the current row, so the cursor moves to the edited row first, and it stays
    // there.
    if (source.record() != record_at(index.row())) source.go(record_at(index.row()));
    source.set(field->name, *typed);
    if (on_edit) on_edit();
    return true;
}

}  // namespace virmo::controls
