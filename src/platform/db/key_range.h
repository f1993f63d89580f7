#pragma once

#include "platform/db/cursor.h"

namespace virmo::db {

/// Some of the keys of a tag on a text.
struct KeyRange {
    std::string tag;
    /// What they begin with.
    std::string start;
    /// What the rest of each sorts below; empty for no limit.
    std::string below;
};

/// Visits the stored rows of the range by falling keys, each with the rest of its key behind the start, until
/// `visit` gives false. Deleted rows are among them; the cursor's filter and buffer play no part. Reaching
/// the first costs one seek, however many the range holds.
void scan_down(const Cursor& cursor, const KeyRange& range,
               const std::function<bool(std::string_view rest, const Row&)>& visit);

/// The name of a tag that orders all rows by this expression, as it is written but for its case.
std::optional<std::string> tag_on(const Cursor& cursor, std::string_view expression);

}  // namespace virmo::db
