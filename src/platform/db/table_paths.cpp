#include "platform/db/table_paths.h"

#include "platform/base/text.h"

namespace virmo::db {
namespace {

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

void TablePaths::settle() const {
    files_.is_file(next_table()) ? remove_successors() : rename_companions();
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
