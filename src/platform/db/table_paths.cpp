#include "platform/db/table_paths.h"

#include "platform/base/text.h"
#include "platform/db/table_locks.h"

namespace virmo::db {
namespace {

using host::Access;
using host::LockMode;

struct Family {
    std::string_view table, memos, index;
};

constexpr Family families[] = {
    {"dbf", "fpt", "cdx"}, {"dbc", "dct", "dcx"}, {"frx", "frt", "frc"}, {"lbx", "lbt", "lbc"}};

}  // namespace

TablePaths::TablePaths(const host::Files& files, std::string path, std::string_view memo_extension)
    : files_(files), table_(std::move(path)) {
    const std::string extension = host::path::extension(table_);
    Family family = families[0];
    for (const Family& each : families) {
        if (!text::equal_ignoring_case(each.table, extension)) continue;
        family = each;
        owns_companions_ = true;
    }
    const auto beside = [&](std::string_view other) {
        return host::path::with_extension(table_,
                                          extension == text::lower(extension) ? other : text::upper(other));
    };
    memos_ = beside(memo_extension.empty() ? family.memos : memo_extension);
    index_ = beside(family.index);
}

bool TablePaths::has_successors() const {
    const std::string pattern = host::path::name(table_) + "*.new";
    return !files_.list_files(host::path::directory(table_), pattern).empty();
}

std::optional<host::FileId> TablePaths::id_of(const std::string& path) const {
    const std::optional<host::FileStatus> status = files_.status(path);
    return status ? std::optional(status->id) : std::nullopt;
}

void TablePaths::settle() const {
    if (!files_.is_file(next_table())) return rename_companions();
    // Its maker may remove it at any moment, and what stays does no harm.
    attempt([this] {
        const std::unique_ptr<host::File> next = files_.open(next_table(), Access::update);
        if (next->try_lock(lock_bytes::writer, LockMode::exclusive) && id_of(next_table()) == next->id())
            remove_successors();
    });
}

std::unique_ptr<host::File> TablePaths::claim_successor(host::Milliseconds patience) const {
    std::unique_ptr<host::File> next;
    while (!next) next = try_claim(patience);
    files_.remove(next_memos());
    files_.remove(next_index());
    next->truncate(0);
    return next;
}

/// Null when another replacement came in between.
std::unique_ptr<host::File> TablePaths::try_claim(host::Milliseconds patience) const {
    std::unique_ptr<host::File> table;
    std::optional<host::FileId> predecessor;
    if (files_.is_file(table_)) {
        table = files_.open(table_, Access::update);
        predecessor = table->id();
        wait_for_lock(*table, lock_bytes::writer, LockMode::exclusive, patience);
        // What an earlier replacement committed must not come to look like a part of this one.
        if (has_successors() && !files_.is_file(next_table())) {
            if (id_of(table_) != predecessor) return nullptr;
            rename_companions();
        }
    }
    std::unique_ptr<host::File> next =
        files_.system().open(files_.native(next_table()), Access::ensure, table_);
    table.reset();

    wait_for_lock(*next, lock_bytes::writer, LockMode::exclusive, patience);
    // The draft that held the lock has been renamed or removed by now, unless its maker died.
    if (id_of(next_table()) != next->id()) return nullptr;
    if (id_of(table_) == predecessor || next->size() > 0) return next;
    // The table was put in place a moment ago, and its companions may still be waiting for their names.
    files_.remove(next_table());
    return nullptr;
}

void TablePaths::rename_companions() const {
    if (files_.is_file(next_memos())) files_.rename(next_memos(), memos_);
    if (files_.is_file(next_index())) files_.rename(next_index(), index_);
    files_.sync_directory(host::path::directory(table_));
}

void TablePaths::remove_successors() const {
    files_.remove(next_memos());
    files_.remove(next_index());
    files_.remove(next_table());
}

void TablePaths::remove_companions(bool keep_memos, bool keep_index) const {
    if (!owns_companions_) return;
    if (!keep_memos) files_.remove(memos_);
    if (!keep_index) files_.remove(index_);
}

}  // namespace virmo::db
