#pragma once

#include "platform/report/definition.h"
#include "platform/report/output.h"

namespace virmo::report {

/// A band as it is printed for one row. Positions count from its top left corner.
struct Block {
    Length height = 0;
    std::vector<Mark> marks;

    /// How far down its marks reach.
    Length inked_height() const;
    /// Takes off the top part that fits into `room`. Lines and boxes are cut; texts and images stay whole.
    Block take_top(Length room);
};

/// The mark of a line or a box that has this place.
Mark shape_mark(Item::Kind kind, Rect box, std::shared_ptr<const Style> style);

}  // namespace virmo::report
