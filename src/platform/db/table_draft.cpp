/*
 * Builds a table under successor names beside the path it is meant for, then renames it over that
 * path. Drafts in memory or on their final site skip the renaming and are handed out by release.
 * The constructor attaches new files to a table marked disposable, so filling it logs nothing.
 * put_in_place and replace share commit, where the rename of the table file is the turning point,
 * and finish, which then moves the companions.
 */
#include "platform/db/table_draft.h"

#include "platform/db/indexes.h"
#include "platform/db/table_locks.h"

namespace virmo::db {

using host::Access;
using host::LockMode;

TableDraft::TableDraft(const Storage& storage, const std::string& path, const Schema& schema,
                       std::string_view container_link)
    : TableDraft(storage, path, schema, container_link, std::nullopt) {}

TableDraft::TableDraft(const Storage& storage, const std::string& path, const Schema& schema, FinalSite site)
    : TableDraft(storage, path, schema, {}, site) {}

TableDraft::TableDraft(const Storage& storage, const std::string& path, const Schema& schema,
                       std::string_view container_link, const std::optional<FinalSite>& final_site)
    : storage_(storage), table_(new Table(storage, path)) {
    // An unset paths_ stands for a draft in memory or on its final site; the later steps tell the
    // kinds apart by it.
    if (!path.empty() && !final_site) paths_.emplace(storage.files, path);
    const auto create = [&](const std::string& file) -> std::unique_ptr<host::File> {
        if (path.empty()) return std::make_unique<host::MemoryFile>("A cursor");
        if (!final_site) return storage.files.open(file, Access::create);
        // On the final site no other spelling is there, so the names need no search of the directory.
        std::string native(final_site->native_directory);
        native.append(1, '/').append(host::path::name(file));
        host::FileSystem& system = storage.files.system();
        if (final_site->writer == nullptr) return system.open(native, Access::write_over, file);
        // The closure owns copies of both names, since it may run on the writer's thread after
        // these locals are gone.
        return final_site->writer->file(
            file, [&system, native, file] { return system.open(native, Access::write_over, file); });
    };
    std::unique_ptr<host::File> data = paths_ ? paths_->claim_successor(storage.patience) : create(path);
    // A constructor that throws gets no destructor call, so the successors claimed so far are
    // removed here instead.
    Finally tidy([this] {
        if (paths_) paths_->remove_successors();
    });

    const bool is_container = text::equal_ignoring_case(host::path::extension(path), "dbc");
    std::string content =
        TableHeader::empty_table(schema, container_link, is_container, storage.clock.today());
    if (schema.has_memos()) {
        table_->memos_ = std::make_shared<MemoFile>(
            create(paths_ ? paths_->next_memos() : TablePaths(storage.files, path).memos()));
    }
    table_->disposable_ = true;
    // Tags added to the draft go to an index under the successor name, not to that of the table
    // still in place.
    if (paths_) table_->index_path_ = paths_->next_index();
    // Its first bytes reach the file together with its first rows.
    table_->attach_new(std::move(data), std::move(content), schema);
    tidy.dismiss();
}

TableDraft::~TableDraft() {
    // Once the table is renamed, files under successor names may be companions that finish has yet
    // to move, so they must stay.
    if (paths_ && !committed_) attempt([this] { paths_->remove_successors(); });
}

std::shared_ptr<Table> TableDraft::release() {
    // A table without rows still has its header held back, and would otherwise leave an empty
    // file.
    for (StagedFile* file : table_->files()) file->store_held_back();
    return std::move(table_);
}

void TableDraft::commit() {
    const host::Files& files = storage_.files;
    const std::string directory = host::path::directory(paths_->table());
    if (const std::optional<host::FileStatus> old = files.status(paths_->table())) {
        // Media without permissions of their own refuse this, and need none.
        for (const std::string& next : {paths_->next_memos(), paths_->next_index(), paths_->next_table()}) {
            if (files.is_file(next))
                attempt([&] { files.system().set_permissions(files.native(next), old->permissions); });
        }
    }
    // Contents are synced before the rename, or a crash could leave the path naming a file whose
    // bytes never reached the disk.
    for (StagedFile* file : table_->files()) file->stored().sync();
    const bool has_companions = table_->files().size() > 1;
    if (has_companions) files.sync_directory(directory);
    files.rename(paths_->next_table(), paths_->table());
    committed_ = true;
}

void TableDraft::finish(bool has_memos, bool has_index) {
    // Makes the table's rename durable before its companions move, so that a crash does not leave
    // new companions beside the old table.
    if (has_memos || has_index) storage_.files.sync_directory(host::path::directory(paths_->table()));
    paths_->rename_companions();
    paths_->remove_companions(has_memos, has_index);
}

void TableDraft::put_in_place() {
    std::unique_ptr<host::File> old;
    if (storage_.files.is_file(paths_->table())) {
        old = open_for_use(storage_.files, paths_->table(), Access::update, Sharing::exclusive);
    }
    commit();
    finish(table_->memos_ != nullptr, table_->index_file_ != nullptr);
    table_.reset();
}

void TableDraft::replace(Table& old) {
    if (!paths_) return old.take_files_of(*table_);

    // Taken on the successor before the rename, because the exclusive use of the old file does not
    // cover the new one that the path will name.
    wait_for_lock(table_->data_->stored(), lock_bytes::use, LockMode::exclusive, storage_.patience);
    commit();
    old.take_files_of(*table_);
    const Finally release([&] { old.data_->stored().unlock(lock_bytes::writer); });
    // The files belong to old by now, so it is asked about the companions instead of table_.
    finish(old.memos_ != nullptr, old.index_file_ != nullptr);
}

}  // namespace virmo::db
