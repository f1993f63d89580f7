#pragma once

#include "platform/host/clock.h"
#include "platform/host/files.h"

namespace virmo::db {

/// The files of one table, and those in which its successor is built.
///
/// Three files cannot be renamed in one step, so the table file decides:
/// 1. Its successor is made first and removed last. While it exists, the successors of the memo file and the
///    index count for nothing.
/// 2. Renaming it is the commit. From then on they are the table's own, and whoever comes next renames them.
/// 3. A successor is begun, and companions are renamed, only under the table's writer lock.
/// 4. Its maker holds the successor's own writer lock, and only the holder of that lock may remove it.
class TablePaths {
public:
    /// The path is full. `memo_extension` is for a kind of table that has an unusual one.
    TablePaths(const host::Files& files, std::string path, std::string_view memo_extension = {});

    const std::string& table() const { return table_; }
    const std::string& memos() const { return memos_; }
    const std::string& index() const { return index_; }

    std::string next_table() const { return table_ + ".new"; }
    std::string next_memos() const { return table_ + ".memo.new"; }
    std::string next_index() const { return table_ + ".index.new"; }

    /// Whether a replacement was interrupted, or is under way.
    bool has_successors() const;
    /// Completes an interrupted replacement that was committed, and removes one that was not. One that is
    /// under way is left alone.
    void settle() const;
    /// The table file's successor, empty and locked. Waits for a replacement that is under way.
    std::unique_ptr<host::File> claim_successor(host::Milliseconds patience) const;
    void rename_companions() const;
    void remove_successors() const;
    /// Removes the memo file and the index, each unless it is to be kept.
    void remove_companions(bool keep_memos, bool keep_index) const;

private:
    std::optional<host::FileId> id_of(const std::string& path) const;
    std::unique_ptr<host::File> try_claim(host::Milliseconds patience) const;

    const host::Files& files_;
    std::string table_;
    std::string memos_;
    std::string index_;
    /// False for a table of an unusual extension, whose name's memo file and index may be another table's.
    bool owns_companions_ = false;
};

}  // namespace virmo::db
