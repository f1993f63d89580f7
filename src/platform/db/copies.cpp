#include "platform/db/copies.h"

#include "platform/db/table_draft.h"

namespace virmo::db {
namespace {

/// Each keeps its files open.
constexpr std::size_t most_unsynced = 200;

}  // namespace

void Copies::add(const Cursor& source, std::string_view path, const Where& where) {
    containers_.insert(source.container_);
    const Storage& storage = source.session().storage;
    const std::string place = storage.files.full(path);
    const FileFormat format{.code_page = source.schema().code_page().number()};
    const TablePaths paths(storage.files, place);
    if (has_namesakes(storage.files, paths)) {
        source.copy_to(place, where, format);
        // Made aside and put in place, it is complete before anyone hears of it.
        for (const std::string& file : watched_files(paths, source.schema().has_memos())) {
            observer_->begun(file);
            observer_->completed(file);
        }
        return;
    }

    const Schema schema = source.schema_of_copy(format);
    TableDraft draft(storage, place, schema, {}, TableDraft::Site::final);
    std::set<std::string>& names = names_[text::lower(host::path::directory(place))];
    for (const std::string* file : {&paths.table(), &paths.memos()})
        names.insert(text::lower(host::path::name(*file)));
    const std::vector<std::string> watched = watched_files(paths, schema.has_memos());
    for (const std::string& file : watched) {
        observer_->begun(file);
        StagedFile& staged = file == paths.table() ? *draft.table().data_ : draft.table().memos_->file();
        staged.report_final_bytes(
            [this, file](std::uint64_t from, std::uint64_t to) { observer_->stored(file, from, to); });
    }
    source.copy_rows(where, draft.table(), RowMapper(source.schema(), schema, LongText::fail));
    for (const std::string& file : watched) observer_->completed(file);
    unsynced_.push_back(draft.release());
    if (unsynced_.size() == most_unsynced) sync();
}

bool Copies::has_namesakes(const host::Files& files, const TablePaths& copy) {
    const std::string directory = host::path::directory(copy.table());
    const auto [known, is_new] = names_.try_emplace(text::lower(directory));
    if (is_new) {
        for (const std::string& name : files.system().names(files.native(directory)))
            known->second.insert(text::lower(name));
    }
    const auto is_known = [&](const std::string& file) {
        return known->second.contains(text::lower(host::path::name(file)));
    };
    return (is_known(copy.table()) && files.status(copy.table())) || is_known(copy.memos());
}

std::vector<std::string> Copies::watched_files(const TablePaths& copy, bool has_memos) const {
    if (observer_ == nullptr) return {};
    if (!has_memos) return {copy.table()};
    return {copy.table(), copy.memos()};
}

void Copies::sync() {
    // With all of them on their way, the first wait covers most of the others.
    for (const auto& table : unsynced_) {
        for (StagedFile* file : table->files()) file->stored().start_sync();
    }
    std::set<std::string> directories;
    for (const auto& table : unsynced_) {
        for (StagedFile* file : table->files()) file->stored().sync();
        const std::string directory = host::path::directory(table->path());
        if (directories.insert(directory).second) table->storage().files.sync_directory(directory);
    }
    unsynced_.clear();
}

}  // namespace virmo::db
