/*
 * Places blocks on the current page and hands the page over when it is turned. Marks arrive
 * relative to their block and are shifted to the current column and height. Columns are filled
 * either downwards, moving on with `next_column`, or across, where blocks share a row until it is
 * full or a plain `add` ends it.
 */
#include "platform/report/sheet.h"

namespace virmo::report {
namespace {

/// The edge of the paper that printers cannot reach.
constexpr Length unprintable = inch / 6;

Length height_of(const Definition& definition, Band::Kind kind) {
    const auto band = std::ranges::find(definition.bands, kind, &Band::kind);
    return band == definition.bands.end() ? 0 : band->height;
}

}  // namespace

// Without a set width, the columns and the gaps between them fill the usable width. One gap is
// added first because there is one fewer than columns: 190 wide with two columns and a gap of 10
// gives 200 / 2 - 10 = 90 each.
Geometry::Geometry(const Definition& definition)
    : paper(definition.printer.paper()),
      top(definition.whole_page ? 0 : unprintable),
      left(top + definition.left_margin),
      bottom(paper.height - top),
      column_gap(definition.column_gap),
      column_width(definition.column_width > 0
                       ? definition.column_width
                       : (paper.width - left - top + column_gap) / definition.columns - column_gap) {}

Sheet::Sheet(const Definition& definition)
    : geometry_(definition),
      columns_(definition.columns),
      across_(definition.across),
      page_footer_height_(height_of(definition, Band::Kind::page_footer)),
      column_footer_height_(height_of(definition, Band::Kind::column_footer)),
      y_(geometry_.top),
      columns_top_(y_) {}

void Sheet::stamp(Block block, int column, Length y) {
    for (Mark& mark : block.marks) {
        mark.box.x += geometry_.column_left(column);
        mark.box.y += y;
        marks_.push_back(std::move(mark));
    }
}

void Sheet::add(Block block) {
    end_row();
    const Length height = block.height;
    stamp(std::move(block), column_, y_);
    skip(height);
}

void Sheet::add_beside(Block block) {
    if (!across_) return add(std::move(block));
    row_height_ = std::max(row_height_, block.height);
    stamp(std::move(block), column_, y_);
    if (++column_ == columns_) end_row();
}

void Sheet::end_row() {
    if (!across_) return;
    // The row is as tall as its tallest block: heights 10, 14 and 12 move down by 14. Clearing the
    // height makes a second call harmless.
    skip(std::exchange(row_height_, 0));
    column_ = 0;
}

bool Sheet::next_column() {
    if (across_ || column_ + 1 == columns_) return false;
    ++column_;
    y_ = columns_top_;
    return true;
}

Page Sheet::turn() {
    column_ = 0;
    row_height_ = 0;
    y_ = geometry_.top;
    return {geometry_.paper, std::exchange(marks_, {})};
}

}  // namespace virmo::report
