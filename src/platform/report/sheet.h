#pragma once

#include "platform/report/block.h"

namespace virmo::report {

/// Where the columns of a definition lie on its paper.
struct Geometry {
    explicit Geometry(const Definition& definition);

    Length column_left(int column) const { return left + column * (column_width + column_gap); }

    Size paper;
    Length top;
    Length left;
    Length bottom;
    Length column_gap;
    Length column_width;
};

/// The page that is being filled, and the place on it where the next band goes.
class Sheet {
public:
    explicit Sheet(const Definition& definition);

    const Geometry& geometry() const { return geometry_; }
    /// The columns that are being filled: all of them when rows run across.
    int first_open_column() const { return across_ ? 0 : column_; }
    int last_open_column() const { return across_ ? columns_ - 1 : column_; }
    /// Where the column footers begin, and under them the page footer.
    Length body_bottom() const { return footer_top() - column_footer_height_; }
    Length footer_top() const { return geometry_.bottom - page_footer_height_; }

    Length y() const { return y_; }
    Length room() const { return body_bottom() - y_; }
    /// The room of an empty column.
    Length full_room() const { return body_bottom() - columns_top_; }

    /// Puts a block at a place of its own.
    void stamp(Block block, int column, Length y);
    /// Puts a block under the last one.
    void add(Block block);
    /// The same, but beside the last one while a row that runs across has a free column.
    void add_beside(Block block);
    void end_row();
    void skip(Length height) { y_ += height; }

    /// The columns begin at the current place.
    void begin_columns() { columns_top_ = y_; }
    /// False when the page has no further one.
    bool next_column();
    /// Gives the page away and begins an empty one.
    Page turn();

private:
    Geometry geometry_;
    int columns_;
    bool across_;
    Length page_footer_height_;
    Length column_footer_height_;

    std::vector<Mark> marks_;
    int column_ = 0;
    Length y_;
    Length columns_top_;
    Length row_height_ = 0;
};

}  // namespace virmo::report
