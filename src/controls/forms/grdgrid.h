#pragma once

#include <QTableView>

#include "controls/forms/cursor_model.h"
#include "controls/forms/row_marks.h"
#include "platform/gui/form.h"

namespace virmo::controls {

/// The grid of the base library `hlavna`: the rows of an alias, whose current row is the grid's. The user's
/// moves take the cursor along; after the program has moved or changed it, call `refresh` or `requery`.
class grdgrid : public QTableView {
public:
    explicit grdgrid(gui::Form& form);

    std::string recordsource;     ///< the alias
    std::string czoznampoli;      ///< comma list of the fields shown; a logical one is a check box
    std::string czoznamheader;    ///< of their captions; a field without one shows its name
    std::string czoznamvelkosti;  ///< of their widths in pixels
    std::string czoznoznpoli;     ///< of the fields whose columns are tinted
    std::string czoznmodipoli;    ///< of the fields that `zmenaeditacie` opens
    std::string cpolecheck;       ///< logical field that marks a row
    std::string cpolebold;        ///< field that makes a row bold: logical, or "A"
    std::string cpoleobr;         ///< field that names the picture of a last, narrow column; empty for none
    std::string cfont;            ///< "face,size,style", the style N, B or I
    bool lcimodify = false;       ///< cells may be edited
    bool loznzaznamov = false;    ///< record-marking mode

    std::function<void()> afterrowcolchange;  ///< the user has moved to another cell
    std::function<void()> dblclick;           ///< a double click on a row
    std::function<void()> pravetlacidlo;      ///< the right button

    /// Builds the columns, all read-only. The grid has no rows until `requery`.
    void vytvorpolia();
    /// Applies `cfont`.
    void nastavfont();
    /// Tints the columns of `czoznoznpoli`.
    void zmenfarbustlpca();
    /// From now on marked rows have a background of their own.
    void vytvorvyrazdynbackcolor() { tints_marked_ = true; }
    /// From now on deleted rows are grey.
    void vytvorvyrazdynforecolor() { greys_deleted_ = true; }
    /// Opens the columns of `czoznmodipoli` for editing when `lcimodify` is set, and closes them otherwise.
    void zmenaeditacie();

    /// Builds the columns of these fields, under the captions of the table's definition.
    void show_fields(std::string_view fields, std::string_view widths);
    /// Spreads the columns over the grid's width, in proportion; check boxes keep their widths.
    void poliapropvelkost();
    /// Lets the user choose the columns and their order. False when they stay as they were.
    bool vyberpolia();
    /// Reads the present columns back into `czoznampoli` and `czoznamvelkosti`.
    void odpocetpoli();
    /// Whether a strip at the left marks the current row, and the deleted ones.
    void show_marks(bool current, bool deleted) { marks_->show_marks(current, deleted); }

    /// Finds the rows anew, in one scan, and shows the cursor's current row.
    void requery();
    /// Shows the present values of the same rows, and the cursor's current row.
    void refresh();

    CursorModel& rows() { return rows_; }
    /// -1 when the field has no column.
    int column_of(std::string_view field) const;

    /// Of the current row; red in the low byte.
    void set_highlight_colour(int colour);
    /// Whether the current row is filled with that colour, or only framed by a line of the given width.
    void set_highlight(bool filled, int frame_width = 1);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<CursorModel::Column> columns() const;
    QVariant row_look(const db::Row& row, int column, int role) const;
    void show_current_row(int column);
    void follow_user(int position);
    bool is_check_column(int column) const;

    CursorModel rows_;
    RowMarks* marks_ = new RowMarks(*this, rows_);
    /// The widths that the last spreading began with, and those that it gave.
    std::vector<int> proportions_;
    std::vector<int> spread_widths_;
    std::vector<int> tinted_columns_;
    bool tints_marked_ = false;
    bool greys_deleted_ = false;
    int frame_width_ = 0;
    bool following_cursor_ = false;
};

}  // namespace virmo::controls
