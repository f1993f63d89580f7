#pragma once

#include <memory>

#include "platform/db/staged_file.h"

namespace virmo::db {

/// The texts and bytes that are too long for a record.
///
/// A memo is never overwritten: a changed one is added at the end, and only packing gives space back. So a
/// record read at any time still finds its own memos, and memos need neither locks nor an undo log.
class MemoFile {
public:
    enum class Layout {
        counted,     ///< each memo begins with its kind and length
        terminated,  ///< the oldest kind: text up to an end mark
    };

    static void create(host::File& file);

    MemoFile(std::unique_ptr<host::File> file, Layout layout);

    StagedFile& file() { return file_; }

    std::string read(std::uint32_t block);
    /// Gives the block at which the content begins. The file must be staging.
    std::uint32_t append(std::string_view content, bool is_object);

private:
    std::string read_terminated(std::uint64_t offset);
    [[noreturn]] void damaged(std::uint32_t block) const;

    StagedFile file_;
    Layout layout_;
    std::uint64_t block_size_;
};

}  // namespace virmo::db
