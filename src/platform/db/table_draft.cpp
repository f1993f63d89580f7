#include "platform/db/table_draft.h"

#include "platform/db/indexes.h"
#include "platform/db/table_locks.h"

namespace virmo::db {

using host::Access;
using host::LockMode;

TableDraft::TableDraft(const Storage& storage, const std::string& path, const Schema& schema,
                       std::string_view container_link, Site site)
    : storage_(storage), table_(new Table(storage, path)) {
    if (!path.empty() && site == Site::aside) paths_.emplace(storage.files, path);
    // On the final site the names are new, so they need no search of the directory for another spelling.
    const std::string directory =
        path.empty() || site == Site::aside ? "" : storage.files.native(host::path::directory(path));
    const auto create = [&](const std::string& file) -> std::unique_ptr<host::File> {
        if (path.empty()) return std::make_unique<host::MemoryFile>("A cursor");
        if (directory.empty()) return storage.files.open(file, Access::create);
        return storage.files.system().open(directory + '/' + host::path::name(file), Access::create,
                                           storage.files.full(file));
    };
    std::unique_ptr<host::File> data = paths_ ? paths_->claim_successor(storage.patience) : create(path);
    Finally tidy([this] {
        if (paths_) paths_->remove_successors();
    });

    const bool is_container = text::equal_ignoring_case(host::path::extension(path), "dbc");
    data->write(0, TableHeader::empty_table(schema, container_link, is_container, storage.clock.today()));
    if (schema.has_memos()) {
        std::unique_ptr<host::File> memos =
            create(paths_ ? paths_->next_memos() : TablePaths(storage.files, path).memos());
        MemoFile::create(*memos);
        table_->memos_ = std::make_shared<MemoFile>(std::move(memos), MemoFile::Layout::counted);
    }
    table_->disposable_ = true;
    if (paths_) table_->index_path_ = paths_->next_index();
    table_->attach(std::move(data));

    std::vector<std::string> names;
    for (const Field& field : schema.fields()) names.push_back(field.name);
    table_->name_fields(names);
    tidy.dismiss();
}

TableDraft::~TableDraft() {
    if (paths_ && !committed_) attempt([this] { paths_->remove_successors(); });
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
    for (StagedFile* file : table_->files()) file->stored().sync();
    const bool has_companions = table_->files().size() > 1;
    if (has_companions) files.sync_directory(directory);
    files.rename(paths_->next_table(), paths_->table());
    committed_ = true;
}

void TableDraft::finish(bool has_memos, bool has_index) {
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

    wait_for_lock(table_->data_->stored(), lock_bytes::use, LockMode::exclusive, storage_.patience);
    commit();
    old.take_files_of(*table_);
    const Finally release([&] { old.data_->stored().unlock(lock_bytes::writer); });
    finish(old.memos_ != nullptr, old.index_file_ != nullptr);
}

}  // namespace virmo::db
