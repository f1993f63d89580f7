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
    if (is_there(storage.files, place)) {
        source.copy_to(place, where, format);
        return;
    }

    const Schema schema = source.schema_of_copy(format);
    TableDraft draft(storage, place, schema, {}, TableDraft::Site::final);
    names_[text::lower(host::path::directory(place))].insert(text::lower(host::path::name(place)));
    source.copy_rows(where, draft.table(), RowMapper(source.schema(), schema, LongText::fail));
    unsynced_.push_back(draft.release());
    if (unsynced_.size() == most_unsynced) sync();
}

bool Copies::is_there(const host::Files& files, const std::string& place) {
    const std::string directory = host::path::directory(place);
    const auto [known, is_new] = names_.try_emplace(text::lower(directory));
    if (is_new) {
        for (const std::string& name : files.system().names(files.native(directory)))
            known->second.insert(text::lower(name));
    }
    return known->second.contains(text::lower(host::path::name(place))) && files.status(place);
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
