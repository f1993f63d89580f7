#pragma once

#include "platform/db/selection.h"
#include "platform/db/walk.h"

namespace virmo::db {

/// One pass over the rows that a cursor shows and a `Where` takes, buffered ones included. It has its own
/// position and does not move the cursor. The `Where` must outlive it.
class Scan : Pinned {
public:
    struct Route {
        bool backward = false;
        /// Begins behind the cursor's current row, not at the end of the table.
        bool from_current = false;
        /// A tag to follow by rising keys in place of the cursor's order.
        std::string tag;
        /// Goes on to the end: the rows in record order are read in large batches from the first on.
        bool to_the_end = false;
        /// Memory for what is read, given back when the pass ends, so that passes one after another take
        /// none of their own.
        std::string* memory = nullptr;
    };

    Scan(const Cursor& cursor, const Where& where, const Route& route);
    Scan(const Cursor& cursor, const Where& where) : Scan(cursor, where, Route()) {}
    ~Scan();

    /// Null after the last. The row is valid until the next call.
    const Record* next();
    /// On a pass to the end in record order that takes rows by their deletion mark alone, over a cursor that
    /// holds no change of its own: the images of the next rows taken that follow one another in the table,
    /// each beginning with a blank or, where deleted ones are taken, a star, as they are read and without a
    /// copy. Elsewhere, and when the next row is another or there is none, it is empty, and `next` gives that
    /// row. Valid until the next call of either.
    std::string_view next_run();

    bool accepts(const Row& row) const { return selection_.accepts(row); }

private:
    std::unique_ptr<Walk> walk_candidates(std::vector<std::uint32_t> records, const std::string& tag,
                                          bool rising) const;
    std::unique_ptr<Walk> walk_sorted(RecordNumber after) const;
    const Record* next_stored();
    const Record* next_appended();
    /// Whether the block holds the record, read now if it did not; false when the table has no such row.
    bool hold(RecordNumber record);
    bool load(RecordNumber record);
    void read_block(RecordNumber first, std::size_t rows);

    const Cursor& cursor_;
    Table& table_;
    Selection selection_;
    int step_;
    Record row_;

    /// Null once the stored rows are done.
    std::unique_ptr<Walk> walk_;
    /// A row that the walk gave and a run left for `next`.
    RecordNumber left_ = 0;
    /// Whether `next_run` gives the rows.
    bool runs_ = false;
    /// The appended row that was given last, or the bound before the first.
    std::optional<RecordNumber> appended_;

    std::string* memory_;
    /// Records read ahead, as they were at a revision of the table.
    std::string block_;
    RecordNumber block_first_ = 0;
    RecordNumber block_rows_ = 0;
    std::uint64_t block_revision_ = 0;
    /// Whether every block is as large as a pass to the end reads, the first too.
    bool large_blocks_ = false;
};

}  // namespace virmo::db
