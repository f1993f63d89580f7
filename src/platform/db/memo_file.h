#pragma once

#include <memory>

#include "platform/db/staged_file.h"

namespace virmo::db {

/// The texts and bytes that are too long for a record.
///
/// We never overwrite a memo: a changed one is added at the end, and only packing gives space back. So a
/// record read at any time still finds its own memos, and memos need neither locks nor an undo log. Other
/// programs may rewrite a memo in place, though, so stored bytes are kept only while the table holds still.
class MemoFile {
public:
    enum class Layout {
        counted,     ///< each memo begins with its kind and length
        terminated,  ///< the oldest kind: text up to an end mark
    };

    MemoFile(std::unique_ptr<host::File> file, Layout layout);
    /// A new one, counted, in a file that is still empty. Its header is held back until memos are stored.
    explicit MemoFile(std::unique_ptr<host::File> file);

    StagedFile& file() { return file_; }

    /// The content of the memo at the block, which it puts into `buffer`.
    std::string_view read(std::uint32_t block, std::string& buffer);
    /// Gives the block at which the content begins. The file must be staging.
    std::uint32_t append(std::string_view content, bool is_object);
    /// Drops the stored bytes read ahead; the table calls it whenever its content may have changed.
    void forget_read_ahead();

private:
    /// The bytes from `offset` on, as many as were read at once; empty at the end of the file.
    std::string_view bytes_at(std::uint64_t offset);
    std::string read_terminated(std::uint64_t offset);
    [[noreturn]] void damaged(std::uint32_t block) const;

    StagedFile file_;
    Layout layout_;
    std::uint64_t block_size_;
    /// Stored bytes read at once, from `ahead_offset_` on. They serve only memos that lie after the one read
    /// last, and only until the table lets go of its content.
    std::string ahead_;
    std::uint64_t ahead_offset_ = 0;
    /// Where the memo read last begins.
    std::uint64_t last_offset_ = 0;
    /// What the next read takes: more while the memos are read in the order in which they lie.
    std::size_t ahead_size_ = 0;
    /// A memo of the write under way, which may yet be dropped.
    std::string unstored_;
    /// A memo on its way to the file.
    std::string appended_;
};

}  // namespace virmo::db
