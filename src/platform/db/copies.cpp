#include "platform/db/copies.h"

#include "platform/db/session.h"
#include "platform/db/table_draft.h"

namespace virmo::db {
namespace {

/// Copies are handed over for their sync together once they have this many files, or this many bytes. A few
/// dozen files synced side by side cost about as much as one, while each holds a descriptor; twice as many
/// may be open, those whose sync is under way as well. Large copies are handed over sooner, so that the disk
/// is not left with much to do once the last copy is made.
constexpr std::size_t files_synced_together = 64;
constexpr std::uint64_t bytes_synced_together = 32 << 20;
/// Where a file system is synced whole at the end, copies smaller than this wait for that, closed: a sync of
/// its own would cost a small copy a commit of the journal. Larger ones are synced in groups all the same, so
/// that the disk writes them while the next are made and is not left with them at the end.
constexpr std::uint64_t least_synced_alone = 1 << 20;

}  // namespace

void tell_of_complete_copy(CopyObserver& observer, const host::Files& files, const TablePaths& copy,
                           bool has_memos) {
    for (const std::string* file : {&copy.table(), &copy.memos()}) {
        if (file == &copy.memos() && !has_memos) break;
        observer.begun(*file, files.native(*file));
        observer.completed(*file, std::nullopt);
    }
}

void Copies::add(const Cursor& source, std::string_view path, const Where& where, LastingReading* look) {
    const auto rows_read = [look] {
        if (look != nullptr) look->end();
    };
    if (behind_) behind_->check();
    containers_.insert(source.container_);
    const Storage& storage = source.session().storage;
    const std::string place = storage.files.full(path);
    const FileFormat format{.code_page = source.schema().code_page().number()};
    const TablePaths paths(storage.files, place);
    const Schema schema = source.schema_of_copy(format);
    const bool made_aside = has_namesakes(storage.files, paths);
    take_old_files(paths, !made_aside, schema.has_memos());
    if (made_aside) {
        // The observer hears of this copy after those before, on this thread.
        if (behind_) behind_->wait();
        source.copy_to(place, where, format);
        rows_read();
        // Made aside and put in place.
        if (observer_ != nullptr) tell_of_complete_copy(*observer_, storage.files, paths, schema.has_memos());
        return;
    }

    const std::string directory = host::path::directory(place);
    const std::string& native = native_directory(storage.files, directory);
    const Unsynced* unsynced = nullptr;
    if (durability_ == Durability::synced) {
        const auto [each, is_new] = unsynced_directories_.try_emplace(directory);
        // Before the first copy is written there, so that the sync tells of every write of it that failed.
        if (is_new) each->second = {&storage.files, storage.files.system().whole_sync(native)};
        unsynced = &each->second;
    }
    TableDraft draft(storage, place, schema,
                     TableDraft::FinalSite{.native_directory = native, .writer = behind_.get()});
    const auto staged_file = [&](Table& copy, const std::string& file) -> StagedFile& {
        return file == paths.table() ? *copy.data_ : copy.memos_->file();
    };
    for (StagedFile* file : draft.table().files()) {
        file->draw_memory_from(spares_);
        if (durability_ == Durability::none) file->forgo_syncs();
    }
    std::set<std::string>& names = names_[text::lower(directory)];
    for (const std::string* file : {&paths.table(), &paths.memos()})
        names.insert(text::lower(host::path::name(*file)));
    watch_files(paths, schema.has_memos());
    // The observer hears of the files where they are written, which may be after the next copy is begun.
    for (const std::string& file : watched_) {
        StagedFile& staged = staged_file(draft.table(), file);
        staged.once_written([this, file, native_path = native + '/' + host::path::name(file)](host::File&) {
            observer_->begun(file, native_path);
        });
        staged.report_final_bytes(
            [this, file](std::uint64_t from, std::uint64_t to) { observer_->stored(file, from, to); });
    }
    source.copy_rows(where, draft.table(), RowMapper(source.schema(), schema, LongText::fail), &read_memory_);
    rows_read();
    std::shared_ptr<Table> copy = draft.release();
    for (const std::string& file : watched_) {
        StagedFile& staged = staged_file(*copy, file);
        staged.report_final_bytes({});
        // Nobody else writes it, so the open file tells what it is.
        staged.once_written(
            [this, file](host::File& written) { observer_->completed(file, written.status()); });
    }
    if (durability_ == Durability::none) {
        // A file written over is cut to its length once asked what it is, where a failure fails the copy and
        // not the closing of the file, which could not tell of it.
        if (observer_ == nullptr) {
            for (StagedFile* file : copy->files())
                file->once_written([](host::File& written) { written.status(); });
        }
        return;
    }
    // A table knows its own size; that of its memo file is asked of the file.
    const std::uint64_t bytes = copy->end_of_records() + 1 + (copy->memos_ ? copy->memos_->file().size() : 0);
    if (unsynced->whole && bytes < least_synced_alone) return;

    open_files_ += copy->files().size();
    open_bytes_ += bytes;
    open_.push_back(std::move(copy));
    if (open_files_ >= files_synced_together || open_bytes_ >= bytes_synced_together) hand_over_open();
}

void Copies::write_over(const host::Files& files, const std::vector<std::string>& old_files) {
    old_files_on_ = &files;
    for (const std::string& file : old_files) {
        std::string path = files.full(file);
        old_files_[text::lower(host::path::directory(path))].emplace(text::lower(host::path::name(path)),
                                                                     std::move(path));
    }
}

bool Copies::has_namesakes(const host::Files& files, const TablePaths& copy) {
    const std::string directory = host::path::directory(copy.table());
    const auto [known, is_new] = names_.try_emplace(text::lower(directory));
    if (is_new) {
        const auto old = old_files_.find(known->first);
        for (const std::string& name : files.names(directory)) {
            std::string lower = text::lower(name);
            if (old == old_files_.end() || !old->second.contains(lower))
                known->second.insert(std::move(lower));
        }
    }
    const auto is_known = [&](const std::string& file) {
        return known->second.contains(text::lower(host::path::name(file)));
    };
    if (is_known(copy.memos())) return true;
    if (!is_known(copy.table())) return false;
    // A copy of that name made before may not be on the disk yet.
    if (behind_) behind_->wait();
    return files.status(copy.table()).has_value();
}

void Copies::take_old_files(const TablePaths& copy, bool writes_over, bool has_memos) {
    const auto old = old_files_.find(text::lower(host::path::directory(copy.table())));
    if (old == old_files_.end()) return;
    for (const std::string* file : {&copy.table(), &copy.memos(), &copy.index()}) {
        const bool written_over =
            writes_over && (file == &copy.table() || (file == &copy.memos() && has_memos));
        const std::string name = host::path::name(*file);
        const auto [first, last] = old->second.equal_range(text::lower(name));
        for (auto each = first; each != last; ++each) {
            if (!written_over || host::path::name(each->second) != name)
                old_files_on_->remove_soon(each->second);
        }
        old->second.erase(first, last);
    }
}

void Copies::remove_old_files() {
    for (const auto& [directory, names] : std::exchange(old_files_, {})) {
        for (const auto& [name, path] : names) old_files_on_->remove_soon(path);
    }
}

void Copies::watch_files(const TablePaths& copy, bool has_memos) {
    const std::size_t count = observer_ == nullptr ? 0 : has_memos ? 2 : 1;
    watched_.resize(count);
    for (std::size_t file = 0; file < count; ++file) watched_[file] = file == 0 ? copy.table() : copy.memos();
}

const std::string& Copies::native_directory(const host::Files& files, const std::string& directory) {
    // Nobody else works in it, so it stays where it is.
    if (native_directory_.empty() || directory != directory_) {
        native_directory_ = files.native(directory);
        directory_ = directory;
    }
    return native_directory_;
}

Copies::~Copies() {
    if (synced_.valid()) synced_.wait();
    attempt([this] { remove_old_files(); });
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
    remove_old_files();
    if (!open_.empty()) hand_over_open();
    finish_syncing();
    // Also the copies closed unsynced, which whole syncs take, are written and closed now.
    if (behind_) behind_->wait();
    for (const auto& [directory, unsynced] : unsynced_directories_) {
        if (unsynced.whole) {
            unsynced.whole->sync();
        } else {
            unsynced.files->sync_directory(directory);
        }
    }
    unsynced_directories_.clear();
}

}  // namespace virmo::db
