#pragma once

#include <optional>

#include "platform/db/staged_file.h"

namespace virmo::db {

/// The bytes that a commit is about to overwrite in a table and its index. It lies at the end of the table
/// file, behind the records, so it cannot be parted from its table, and it is cut off when the commit is
/// over. Whoever finds one has found a commit that was interrupted.
class UndoLog {
public:
    /// Logs the overwrites of both files at `offset` of the table file. `mark` is the way to the commit mark
    /// of a transaction, or empty.
    static void write(StagedFile& table, StagedFile* index, std::uint64_t offset, std::string_view mark);
    /// Nothing when the file does not end in a whole log.
    static std::optional<UndoLog> read(host::File& table);

    const std::string& mark() const { return mark_; }
    /// Puts the old bytes back and syncs them. Doing so twice does no harm.
    void restore(host::File& table, host::File* index) const;

private:
    std::string mark_;
    std::string entries_;
};

}  // namespace virmo::db
