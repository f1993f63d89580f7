/*
 * Splits a printed band where the room for it ends. `take_top` moves the marks above a cut into a
 * new block and shifts the rest up, so that repeated calls use up the band.
 */
#include "platform/report/block.h"

namespace virmo::report {
namespace {

bool can_be_cut(const Mark& mark) {
    return mark.kind == Mark::Kind::line || mark.kind == Mark::Kind::box;
}

/// The lowest height within the room that runs through no text or image, or else the whole room.
Length clean_cut(const std::vector<Mark>& marks, Length room) {
    // Moves up from mark to mark: in a room of 100 a text from 90 to 110 brings the cut to 90. At
    // half the room or less the search ends, and the whole room is used.
    for (Length cut = room; cut > room / 2;) {
        const auto crossed = std::ranges::find_if(marks, [&](const Mark& mark) {
            return !can_be_cut(mark) && mark.box.y < cut && mark.box.bottom() > cut + 1;
        });
        if (crossed == marks.end()) return cut;
        cut = crossed->box.y;
    }
    return room;
}

}  // namespace

Length Block::inked_height() const {
    Length lowest = 0;
    for (const Mark& mark : marks) lowest = std::max(lowest, mark.box.bottom());
    return lowest;
}

Block Block::take_top(Length room) {
    const Length cut = clean_cut(marks, room);
    Block top{cut};
    for (Mark& mark : std::exchange(marks, {})) {
        const bool whole_fits = mark.box.bottom() <= room + 1;
        if (can_be_cut(mark) && mark.box.y < cut && mark.box.bottom() > cut) {
            top.marks.emplace_back(mark).box.height = cut - mark.box.y;
            // The lower piece now starts at `cut`, so it stays behind for the next block.
            mark.box = {mark.box.x, cut, mark.box.width, mark.box.bottom() - cut};
        }
        // A text that does not fit waits for the next block, but at the very top it goes out even
        // when too tall, or it would never be printed.
        if (mark.box.y < cut && (whole_fits || mark.box.y <= 0)) {
            top.marks.push_back(std::move(mark));
        } else {
            mark.box.y = std::max(mark.box.y - cut, 0.0);
            marks.push_back(std::move(mark));
        }
    }
    // A text put off to the top may be taller than what is left of the band.
    height = std::max(height - cut, inked_height());
    return top;
}

Mark shape_mark(Item::Kind kind, Rect box, std::shared_ptr<const Style> style) {
    if (kind == Item::Kind::box) return {Mark::Kind::box, box, {}, std::move(style)};
    const Rect line = box.width >= box.height ? Rect{box.x, box.y + box.height / 2, box.width, 0}
                                              : Rect{box.x + box.width / 2, box.y, 0, box.height};
    return {Mark::Kind::line, line, {}, std::move(style)};
}

}  // namespace virmo::report
