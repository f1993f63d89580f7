#pragma once

#include "platform/db/index_file.h"
#include "platform/db/table.h"

namespace virmo::db {

/// The numbers of stored rows, in some order.
class Walk {
public:
    virtual ~Walk() = default;
    /// 0 after the last.
    virtual RecordNumber next() = 0;
};

/// From `first` to `last`, upward or downward as `step` says.
std::unique_ptr<Walk> walk_records(RecordNumber first, RecordNumber last, int step);

/// Through a list, from the position `first` on.
std::unique_ptr<Walk> walk_list(std::shared_ptr<const std::vector<std::uint32_t>> list, std::int64_t first,
                                int step);

/// Through a tag by rising or falling keys, beginning behind an entry or else at that end.
std::unique_ptr<Walk> walk_tag(Table& table, std::string tag, bool rising, std::optional<IndexEntry> after);

}  // namespace virmo::db
