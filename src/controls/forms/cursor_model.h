#pragma once

#include <QAbstractTableModel>
#include <unordered_map>

#include "platform/runtime/runtime.h"

namespace virmo::db {
class RowExpression;
}

namespace virmo::controls {

/// The rows of a cursor for Qt's views. It keeps only their numbers, found in one scan, and fetches a row
/// when a view asks for it, so every page costs the same. Reading never moves the cursor. The cursor is known
/// by its alias and may be closed or reopened at any time; a row that cannot be read shows why.
class CursorModel : public QAbstractTableModel {
public:
    struct Column {
        /// A picture cell shows nothing itself: its `Qt::EditRole` is the name for a delegate to draw.
        enum class Kind { text, check, picture };

        std::string source;  ///< a field, or an expression over the row
        std::string caption;
        Kind kind = Kind::text;
        /// Counts only for a field.
        bool editable = false;
    };

    CursorModel(runtime::Runtime& runtime, db::Session& session);
    ~CursorModel() override;

    /// Asked first for every role of every cell; an invalid answer leaves it to the model.
    std::function<QVariant(const db::Row&, int column, int role)> look;
    /// When set, the first column's cells carry a check box, whose state `look` gives, and this gets its
    /// clicks.
    std::function<void(int position, bool ticked)> on_tick;
    /// Whether a value that the user typed into a cell may be stored; without it every value of the field's
    /// type may.
    std::function<bool(const Value&)> accepts;
    /// After the user has changed a cell. Its row is the cursor's current one.
    std::function<void()> on_edit;
    /// The captions are centred and broken into lines.
    bool wraps_captions = false;

    /// Shows these columns of the alias, without rows until `reload`.
    void set_columns(std::string alias, std::vector<Column> columns);
    const std::vector<Column>& columns() const { return columns_; }
    void set_editable(int column, bool editable);
    /// Whether the column holds numbers, which stand at the right.
    bool is_numeric(int column) const;

    /// Finds the rows anew, in the cursor's order and filter: one scan.
    void reload(const db::Where& where = {});
    /// Shows the present values of the same rows.
    void refresh();

    /// Null while the alias is not open.
    db::Cursor* cursor() const { return session_.find(alias_); }
    db::RecordNumber record_at(int position) const { return records_.at(static_cast<std::size_t>(position)); }
    /// -1 when the row is not shown.
    int position_of(db::RecordNumber record) const;
    /// Valid until the next call.
    const db::Row& row_at(int position) const;
    Value value_of(const db::Row& row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    const Column& column_at(int column) const { return columns_.at(static_cast<std::size_t>(column)); }
    /// Null for an expression.
    const db::Field* field_of(int column) const;
    QVariant cell(const db::Row& row, int column, int role) const;
    bool store(const QModelIndex& index, const QVariant& value, int role);

    runtime::Runtime& runtime_;
    db::Session& session_;
    std::string alias_;
    std::vector<Column> columns_;
    std::vector<db::RecordNumber> records_;

    mutable std::unordered_map<int, db::Row> fetched_;
    mutable std::map<int, std::unique_ptr<db::RowExpression>> expressions_;
};

/// A `Qt::CheckStateRole` answer.
inline QVariant check_state(bool ticked) {
    return static_cast<int>(ticked ? Qt::Checked : Qt::Unchecked);
}

/// A `Qt::FontRole` answer that makes the view's font bold, or leaves it as it is.
QVariant bold_font(bool bold);

}  // namespace virmo::controls
