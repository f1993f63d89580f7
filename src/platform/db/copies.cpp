#include "platform/db/copies.h"

#include "platform/db/table_draft.h"

namespace virmo::db {
namespace {

/// Copies are handed over for their sync together once they have this many files, or this many bytes. A few
/// dozen files synced side by side cost about as much as one, while each holds a descriptor; twice as many
/// may be open, those whose sync is under way as well. Large copies are handed over sooner, so that the disk
/// is not left with much to do once the last copy is made.
constexpr std::size_t files_synced_together = 64;
constexpr std::uint64_t bytes_synced_together = 32 << 20;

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
    for (StagedFile* file : draft.table().files()) {
        file->draw_memory_from(spares_);
        if (durability_ == Durability::none) file->forgo_syncs();
    }
    const std::string directory = host::path::directory(place);
    std::set<std::string>& names = names_[text::lower(directory)];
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
    std::shared_ptr<Table> copy = draft.release();
    if (durability_ == Durability::none) return;

    unsynced_directories_.try_emplace(directory, &storage.files);
    for (StagedFile* file : copy->files()) {
        ++open_files_;
        open_bytes_ += file->size();
    }
    open_.push_back(std::move(copy));
    if (open_files_ >= files_synced_together || open_bytes_ >= bytes_synced_together) hand_over_open();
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

Copies::~Copies() {
    if (synced_.valid()) synced_.wait();
}

std::vector<host::File*> Copies::open_files() const {
    std::vector<host::File*> files;
    for (const auto& table : open_) {
        for (StagedFile* file : table->files()) files.push_back(&file->stored());
    }
    return files;
}

void Copies::hand_over_open() {
    finish_syncing();
    synced_ = open_.front()->storage().files.system().sync_together(open_files());
    syncing_ = std::exchange(open_, {});
    open_files_ = 0;
    open_bytes_ = 0;
}

void Copies::finish_syncing() {
    if (synced_.valid()) synced_.get();
    syncing_.clear();
}

void Copies::sync() {
    if (!open_.empty()) hand_over_open();
    finish_syncing();
    for (const auto& [directory, files] : unsynced_directories_) files->sync_directory(directory);
    unsynced_directories_.clear();
}

}  // namespace virmo::db
