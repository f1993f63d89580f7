/*
 * Gives row numbers one at a time from a range, a list or an index tag, with 0 as the common end.
 * Range and list walks only step a position. The tag walk reads portions of entries under a short
 * read lock on the table and remembers the last entry, from which the next portion goes on.
 */
#include "platform/db/walk.h"

#include "platform/db/indexes.h"

namespace virmo::db {
namespace {

class RecordWalk final : public Walk {
public:
    RecordWalk(RecordNumber first, RecordNumber last, int step) : next_(first), last_(last), step_(step) {}

    RecordNumber next() override {
        // From 5 down to 3 with step -1 it gives 5, 4, 3 and then 0, as (3 - 2) * -1 is negative.
        // A range that runs against its step is empty. The step must not be 0, or the walk would
        // never end.
        return (last_ - next_) * step_ < 0 ? 0 : std::exchange(next_, next_ + step_);
    }

private:
    RecordNumber next_;
    RecordNumber last_;
    int step_;
};

class ListWalk final : public Walk {
public:
    ListWalk(std::shared_ptr<const std::vector<std::uint32_t>> list, std::int64_t first, int step)
        : list_(std::move(list)), next_(first), step_(step) {}

    RecordNumber next() override {
        // The position is signed, so a falling walk can step to -1 and end there. An empty list
        // ends at once.
        return next_ < 0 || next_ >= std::ssize(*list_) ? 0 : (*list_)[std::exchange(next_, next_ + step_)];
    }

private:
    std::shared_ptr<const std::vector<std::uint32_t>> list_;
    std::int64_t next_;
    int step_;
};

/// Takes entries in portions, each found anew by the last key, so the tree may change in between.
class TagWalk final : public Walk {
public:
    TagWalk(Table& table, std::string tag, bool rising, std::optional<IndexEntry> after)
        : table_(table), tag_(std::move(tag)), rising_(rising), last_(std::move(after)) {}

    RecordNumber next() override {
        // A portion that is still empty after reading means the end. Being empty, it also makes a
        // later call look again.
        if (taken_ == portion_.size()) read_portion();
        return taken_ == portion_.size() ? 0 : portion_[taken_++];
    }

private:
    void read_portion() {
        // Portions grow 1, 3, 7, 15 and so on up to 4096, so a caller who needs just the first row
        // reads one entry. The old size must be used before it is cleared.
        const std::size_t wanted = std::min<std::size_t>(portion_.size() * 2 + 1, 4096);
        portion_.clear();
        taken_ = 0;

        const Table::Reading reading(table_);
        Indexes& indexes = table_.indexes();
        IndexEntry last = last_.value_or(IndexEntry());
        const auto take = [&](std::string_view key, std::uint32_t record) {
            // In a damaged tree the keys could come round again for ever.
            const auto order = std::pair(key, record) <=> std::pair(std::string_view(last.key), last.record);
            // Entries are ordered by key and then record, so equal keys are fine if the records go
            // on in the walk's direction. An empty last key means there is nothing to compare with
            // yet.
            if (record == 0 || (!last.key.empty() && (rising_ ? order <= 0 : order >= 0))) {
                fail(Errc::damaged_index, "Tag {} of {} is damaged", tag_, table_.path());
            }
            portion_.push_back(record);
            last.key = key;
            last.record = record;
            return portion_.size() < wanted;
        };
        if (rising_) {
            // A copy, because `take` changes `last` while `ascend` is still running. After record
            // 7 the search begins at the same key with record 8.
            const IndexEntry start = last;
            indexes.file().ascend(indexes.position(tag_), start.key, start.record + 1, take);
        } else {
            // Without a last entry the walk begins at the high end.
            indexes.file().descend(indexes.position(tag_), last_, take);
        }
        // Left alone when nothing was found, so the place in the tag is not lost.
        if (!portion_.empty()) last_ = std::move(last);
    }

    Table& table_;
    std::string tag_;
    bool rising_;
    std::optional<IndexEntry> last_;
    std::vector<std::uint32_t> portion_;
    std::size_t taken_ = 0;
};

}  // namespace

std::unique_ptr<Walk> walk_records(RecordNumber first, RecordNumber last, int step) {
    return std::make_unique<RecordWalk>(first, last, step);
}

std::unique_ptr<Walk> walk_list(std::shared_ptr<const std::vector<std::uint32_t>> list, std::int64_t first,
                                int step) {
    return std::make_unique<ListWalk>(std::move(list), first, step);
}

std::unique_ptr<Walk> walk_tag(Table& table, std::string tag, bool rising, std::optional<IndexEntry> after) {
    return std::make_unique<TagWalk>(table, std::move(tag), rising, std::move(after));
}

}  // namespace virmo::db
