/*
 * Passes over the rows of a cursor in a chosen order and gives those that its selection accepts.
 * The constructor picks a walk that yields record numbers: a list of candidates, the cursor's
 * sorted list, a tag or plain record order. `next` turns each number into a row, taking the
 * cursor's buffered edit if there is one and otherwise the image from a block read ahead, while
 * `next_run` hands out stretches of that block directly. Appended rows live only in the cursor's
 * changes and count as the end of the table, so they come last going forward and first going
 * backward.
 */
#include "platform/db/scan.h"

#include <algorithm>
#include <limits>

#include "platform/db/change.h"
#include "platform/db/indexes.h"

namespace virmo::db {
namespace {

constexpr std::size_t largest_block = 1 << 17;
/// For a pass to the end, where each block costs a look at the table besides its read: larger blocks make
/// fewer looks, and a colleague's commit still waits for no more than the read of one block.
constexpr std::size_t largest_block_to_the_end = 1 << 20;

}  // namespace

Scan::Scan(const Cursor& cursor, const Where& where, const Route& route)
    : cursor_(cursor),
      table_(*cursor.table_),
      selection_(cursor, where, where.ignores_view ? nullptr : cursor.filter_),
      step_(route.backward ? -1 : 1),
      row_(table_.blank()),
      memory_(route.memory) {
    // `block_rows_` is still 0, so whatever the borrowed string holds is not taken for records.
    if (memory_ != nullptr) block_.swap(*memory_);
    // Appended rows, numbered -1, -2 and so on, come after the stored ones.
    const RecordNumber current = route.from_current ? cursor.record() : 0;
    if (current < 0) {
        // The bound itself is not given again. Going forward from 0 gives -1 first, and going
        // backward from the lowest number gives the latest row first. Backward from a stored row
        // the bound stays empty, as all appended rows lie behind the start.
        appended_ = current;
    } else if (!route.backward) {
        appended_ = 0;
    } else if (current == 0) {
        appended_ = std::numeric_limits<RecordNumber>::min();
    }
    // Behind an appended row there are no stored ones left, so `walk_` stays null.
    if (current < 0 && !route.backward) return;

    const RecordNumber after = std::max<RecordNumber>(current, 0);
    const bool in_own_order = route.tag.empty() && !where.ignores_view;
    // When the view is ignored and no tag is given, the name is empty and the rows come in record
    // order.
    const std::string tag = in_own_order ? cursor.order_ : route.tag;
    const Table::Reading reading(table_);
    if (in_own_order && cursor.sorted_) {
        walk_ = walk_sorted(after);
        return;
    }

    const Key* key = tag.empty() ? nullptr : &table_.indexes().key(table_.indexes().position(tag));
    // A descending tag turns the direction only in the cursor's own order: forward over it gives
    // falling keys, backward rising ones. A tag named by the route ignores the flag.
    const bool rising = route.backward == (key != nullptr && in_own_order && key->header().descending);
    // A tag that leaves rows out decides itself which rows there are.
    const bool may_narrow =
        after == 0 && (key == nullptr || (key->header().filter.empty() && !key->header().unique));
    if (auto records = may_narrow ? selection_.candidates(table_) : std::nullopt) {
        walk_ = walk_candidates(std::move(*records), tag, rising);
    } else if (key != nullptr) {
        std::optional<IndexEntry> start;
        // The walk starts from the key of the stored row, with its record number to tell equal
        // keys apart.
        if (after != 0) start = IndexEntry{key->of(table_.fetch(after)), static_cast<std::uint32_t>(after)};
        walk_ = walk_tag(table_, tag, rising, std::move(start));
    } else if (route.backward) {
        walk_ = walk_records(after == 0 ? table_.count() : after - 1, 1, -1);
    } else {
        walk_ = walk_records(after + 1, table_.count(), 1);
        // The first batch is read while the table is looked at anyway.
        large_blocks_ = route.to_the_end;
        if (large_blocks_) read_block(after + 1, largest_block_to_the_end / row_.image().size());
        // A run is a piece of the raw block, so no buffered edit may stand in for a row and no
        // condition may need its fields.
        runs_ = large_blocks_ && cursor.changes_.empty() && selection_.tells_by_deletion_alone();
    }
}

Scan::~Scan() {
    // The string goes back with the capacity it has gained, so it must outlive the scan.
    if (memory_ != nullptr) memory_->swap(block_);
}

std::unique_ptr<Walk> Scan::walk_candidates(std::vector<std::uint32_t> records, const std::string& tag,
                                            bool rising) const {
    // The tags know nothing of buffered edits.
    for (auto each = cursor_.changes_.upper_bound(0); each != cursor_.changes_.end(); ++each) {
        // An edited row may meet the condition only now, so it joins the candidates. One that does
        // not is dropped later by `accepts`. Keys from 0 down are passed over.
        records.push_back(static_cast<std::uint32_t>(each->first));
    }
    std::ranges::sort(records);
    // `unique` drops only neighbours, hence the sort before it. Candidates 7 and 3 with edits of 7
    // and 5 become 3, 5, 7.
    records.erase(std::unique(records.begin(), records.end()), records.end());

    if (!tag.empty() && records.size() > 1) {
        const Key& key = table_.indexes().key(table_.indexes().position(tag));
        std::vector<IndexEntry> entries;
        entries.reserve(records.size());
        for (const std::uint32_t record : records) entries.push_back({key.of(table_.fetch(record)), record});
        std::ranges::sort(entries);
        std::ranges::transform(entries, records.begin(), &IndexEntry::record);
    }
    if (!rising) std::ranges::reverse(records);
    return walk_list(std::make_shared<const std::vector<std::uint32_t>>(std::move(records)), 0, 1);
}

std::unique_ptr<Walk> Scan::walk_sorted(RecordNumber after) const {
    std::vector<std::uint32_t>& sorted = *cursor_.sorted_;
    // Rows that the table gained since the sorting go to the end in record order: with 5 in the
    // list and 7 in the table, 6 and 7 are added. The list is the cursor's own, so it grows there
    // too.
    while (std::ssize(sorted) < table_.count())
        sorted.push_back(static_cast<std::uint32_t>(sorted.size() + 1));
    std::int64_t first = step_ > 0 ? 0 : std::ssize(sorted) - 1;
    // In the list 3, 1, 2, a pass from record 1 starts at index 2 going forward and at index 0
    // going backward.
    if (after != 0) first = std::ranges::find(sorted, after) - sorted.begin() + step_;
    return walk_list(cursor_.sorted_, first, step_);
}

// A finished part stays finished, because each clears its own state at the end and then gives null
// at once.
const Record* Scan::next() {
    const Record* row = step_ > 0 ? next_stored() : next_appended();
    if (row != nullptr) return row;
    return step_ > 0 ? next_appended() : next_stored();
}

std::string_view Scan::next_run() {
    if (!runs_) return {};
    const std::size_t length = row_.image().size();
    RecordNumber first = 0;
    RecordNumber rows = 0;
    while (const RecordNumber record = left_ != 0 ? std::exchange(left_, 0) : walk_ ? walk_->next() : 0) {
        // A run lies within one block.
        if (rows > 0 && record >= block_first_ + block_rows_) {
            // The number has already been taken from the walk, so it is kept for the next call, or
            // the row would be lost.
            left_ = record;
            break;
        }
        if (!hold(record)) continue;
        const char mark = block_[(record - block_first_) * length];
        if (mark == '*' && !selection_.takes_deleted()) {
            // The deleted row is not put back, as `next` would not take it either.
            if (rows > 0) break;
            continue;
        }
        if (mark != ' ' && mark != '*') {
            // A mark that is neither blank nor star is left to `next`. Any run begun before it is
            // given first.
            left_ = record;
            break;
        }
        if (rows++ == 0) first = record;
    }
    if (rows == 0) return {};
    // With 50-byte records and a block from record 1, a run of records 3 to 6 is the 200 bytes
    // from offset 100.
    return std::string_view(block_).substr((first - block_first_) * length, rows * length);
}

const Record* Scan::next_stored() {
    while (const RecordNumber record = left_ != 0 ? std::exchange(left_, 0) : walk_ ? walk_->next() : 0) {
        const auto buffered = cursor_.changes_.find(record);
        if (buffered != cursor_.changes_.end()) {
            row_ = buffered->second->row;
        } else if (!load(record)) {
            continue;
        }
        if (selection_.accepts(row_)) return &row_;
    }
    walk_.reset();
    return nullptr;
}

const Record* Scan::next_appended() {
    const auto& changes = cursor_.changes_;
    while (appended_) {
        auto found = step_ > 0 ? changes.lower_bound(*appended_) : changes.upper_bound(*appended_);
        // With changes -3, -2, -1 and 4, forward from 0 the lower bound is 4 and the one before it
        // is -1. Backward from -1 the upper bound is 4, which is an edit of a stored row and ends
        // the loop. Searching by number keeps no iterator into the map between calls.
        if (step_ > 0) found = found == changes.begin() ? changes.end() : std::prev(found);
        if (found == changes.end() || found->first > 0) break;

        appended_ = found->first;
        row_ = found->second->row;
        if (selection_.accepts(row_)) return &row_;
    }
    appended_.reset();
    return nullptr;
}

bool Scan::load(RecordNumber record) {
    if (!hold(record)) return false;
    const std::size_t length = row_.image().size();
    row_.load(record, {block_.data() + (record - block_first_) * length, length});
    return true;
}

// A block read at an earlier revision is not used, even if it covers the record.
bool Scan::hold(RecordNumber record) {
    const std::size_t length = row_.image().size();
    const bool fresh = block_revision_ == table_.revision();
    if (!fresh || record < block_first_ || record >= block_first_ + block_rows_) {
        // The offsets and the record length belong to the schema that `row_` was made with, so
        // images of another layout cannot be loaded into it.
        if (&table_.schema() != &row_.schema()) {
            fail(Errc::invalid_argument, "{} was reorganised while it was being read",
                 table_.schema().source());
        }
        // Reading ahead pays only while the walk goes straight on and nothing is written, or all the way
        // for a pass that goes on to the end anyway.
        const bool straight_on = fresh && record == block_first_ + block_rows_;
        // A jump, as along a tag, reads just the one record.
        std::size_t rows = 1;
        if (large_blocks_) {
            rows = largest_block_to_the_end / length;
        } else if (straight_on) {
            // With 200-byte records the blocks grow as 1, 4, 16, 64, 256 and then stay at 655
            // records.
            rows = std::min<std::size_t>(block_rows_ * 4, largest_block / length);
        }
        read_block(record, rows);
        if (block_rows_ == 0) return false;
    }
    return true;
}

void Scan::read_block(RecordNumber first, std::size_t rows) {
    table_.read(first, rows, block_);
    block_first_ = first;
    // Counted from what was read, since the table may end before the number of rows asked for.
    block_rows_ = static_cast<RecordNumber>(block_.size() / row_.image().size());
    block_revision_ = table_.revision();
}

}  // namespace virmo::db
