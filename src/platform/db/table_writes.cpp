// Changing a table, committing the changes, and recovering from a commit that was interrupted.

#include <algorithm>
#include <limits>

#include "platform/db/indexes.h"
#include "platform/db/table.h"
#include "platform/db/table_locks.h"
#include "platform/db/undo_log.h"
#include "platform/host/unique_name.h"

namespace virmo::db {
namespace {

using host::LockMode;
namespace path = host::path;

constexpr std::string_view end_of_file = "\x1A";
constexpr std::uint64_t sector_size = 512;
/// Beyond this the lock bytes of rows would leave their range.
constexpr RecordNumber most_records = 1'000'000'000;

/// The mark lists its tables, so that the last one to be rolled back can remove it.
void write_commit_mark(const host::Files& files, const std::string& mark, const std::vector<Table*>& tables) {
    // Tables are listed relative to the mark's directory, one to a line. The mark and its
    // directory are synced before any table is overwritten, because recover() takes a missing mark
    // for a finished commit.
    std::string list;
    for (const Table* table : tables) list += path::relative(path::directory(mark), table->path()) + '\n';
    const std::unique_ptr<host::File> file = files.open(mark, host::Access::create);
    file->write(0, list);
    file->sync();
    files.sync_directory(path::directory(mark));
}

std::string seen_from(const host::Files& files, const std::string& file, const std::string& way) {
    return files.full(path::seen_from(path::directory(file), way));
}

void remove_commit_mark_if_unused(const host::Files& files, const std::string& mark) {
    // The mark may go once no listed table has a log that names it. Names are compared without
    // directories, because each log holds the way from its own table, such as ../a/x.txn in one
    // and x.txn in another.
    for (const std::string& table : text::lines(files.read(mark))) {
        const std::optional<UndoLog> log = UndoLog::read(*files.open(seen_from(files, mark, table)));
        if (log && path::name(log->mark()) == path::name(mark)) return;
    }
    files.remove(mark);
}

}  // namespace

// Brings the state in memory up to the file and returns with the shared content lock still held,
// which the caller has to release.
void Table::catch_up() {
    lock(lock_bytes::content, LockMode::shared);
    Finally release([this] { unlock(lock_bytes::content); });
    while (!read_front() && UndoLog::read(data_->stored())) {
        // recover() needs this lock exclusively, and two readers that both kept their share would
        // wait for each other. Another user may recover or write in the gap, hence the loop.
        unlock(lock_bytes::content);
        recover();
        lock(lock_bytes::content, LockMode::shared);
    }
    release.dismiss();
    current_ = true;
    indexes_current_ = false;
}

void Table::recover() {
    if (!writable_)
        fail(Errc::read_only, "{} holds an unfinished write that cannot be undone: it is read-only", path_);
    lock(lock_bytes::content, LockMode::exclusive);
    const Finally release([this] { unlock(lock_bytes::content); });
    const std::optional<UndoLog> log = UndoLog::read(data_->stored());
    if (!log) return;

    const host::Files& files = storage_.files;
    const std::string mark = log->mark().empty() ? "" : seen_from(files, path_, log->mark());
    // A log without a mark belongs to a commit of one table and is undone. With a mark, its
    // absence means that the overwrites count and just the log is cut off, while a mark that still
    // exists means that they are undone.
    const bool committed = !mark.empty() && !files.is_file(mark);
    if (!committed) log->restore(data_->stored(), index_file_ ? &index_file_->stored() : nullptr);
    read_front();
    cut_after_records();
    // The cut must be on disk before the mark goes, since a log that came back without its mark
    // would pass for a committed one.
    data_->stored().sync();
    indexes_.reset();
    ++revision_;
    if (!mark.empty() && !committed) attempt([&] { remove_commit_mark_if_unused(files, mark); });
}

void Table::cut_after_records() {
    // Ends the file one byte after the last counted record, which also drops an undo log and rows
    // that never entered the count.
    data_->stored().write(end_of_records(), end_of_file);
    data_->stored().truncate(end_of_records() + 1);
}

void Table::require_writable() const {
    if (!writable_) fail(Errc::read_only, "{} is read-only", path_);
}

void Table::require_exclusive() const {
    require_writable();
    if (!exclusive_) fail(Errc::needs_exclusive, "{} must be opened exclusively", path_);
    if (!scopes_.empty()) fail(Errc::transaction, "{} cannot be reorganised in a transaction", data_->name());
}

void Table::become_writer() {
    host::File& file = data_->stored();
    const bool became = keep_trying(storage_.patience, [&] {
        if (!file.try_lock(lock_bytes::writer, LockMode::exclusive)) return false;
        // A foreign lock in this range is a table lock if it covers the first byte, and then the
        // writer lock is given back and tried for again. Row locks do not stop the writer, but
        // make update() ask about each row.
        rows_locked_elsewhere_ = file.locked_elsewhere(lock_bytes::table);
        if (!rows_locked_elsewhere_ || !file.locked_elsewhere({lock_bytes::table.offset})) return true;
        // Whoever holds the table lock must be able to write, and so to finish.
        file.unlock(lock_bytes::writer);
        return false;
    });
    if (!became) fail(Errc::file_locked, "{} is being used by another user", path_);
}

void Table::begin_write() {
    if (scopes_.empty()) begin_staging();
    scopes_.push_back(revision_);
}

void Table::begin_staging() {
    require_writable();
    rows_locked_elsewhere_ = false;
    if (!exclusive_) {
        // A committing writer holds the writer lock while it waits for exclusive content, so
        // waiting for that lock with content still shared would block both. Others may write in
        // the gap, so what was read no longer counts as current.
        unlock(lock_bytes::content);
        current_ = false;
        become_writer();
    }
    Finally release([this] {
        unlock(lock_bytes::writer);
        current_ = false;
    });
    if (!current_) {
        catch_up();
        unlock(lock_bytes::content);
    }
    if (file_size_ != end_of_records() + 1) cut_after_records();

    const std::uint64_t memos_size = memos_ ? memos_->file().size() : 0;
    if (index_file_) index_file_->begin(index_file_->size());
    if (memos_) memos_->file().begin(memos_size);
    // Staging starts at the end-of-file mark, so new rows take its place and store_additions()
    // writes it again behind them.
    data_->begin(end_of_records());
    count_at_write_ = count_;
    edition_at_write_ = edition();
    write_failed_ = false;
    release.dismiss();
}

std::int32_t Table::next_count(std::size_t position) {
    return load_le<std::int32_t>(data_->read(TableHeader::counter_offset(position), 4).data());
}

void Table::set_next_count(std::size_t position, std::int64_t next) {
    // The counter never moves back, and it stops at 2147483647, the most its four bytes hold. With
    // 8 stored, a next of 5 changes nothing.
    if (next <= next_count(position)) return;
    std::string bytes;
    append_le<std::int32_t>(bytes, static_cast<std::int32_t>(std::min<std::int64_t>(
                                       next, std::numeric_limits<std::int32_t>::max())));
    data_->write(TableHeader::counter_offset(position), bytes);
}

void Table::continue_counting(std::size_t position, Table& other, std::size_t other_position) {
    ++revision_;
    set_next_count(position, other.next_count(other_position));
}

void Table::append(Record& record) {
    if (count_ >= most_records) fail(Errc::disk_full, "{} cannot grow any further", data_->name());
    record.set_record(count_ + 1);
    for (const std::size_t position : counting_fields_) {
        if (record.number(position).is_zero()) record.assign(position, next_count(position));
    }
    // Keys are planned before revision_ moves, so a failure here does not count as a change.
    const Indexes::Changes keys = header_.has_index ? indexes().plan(nullptr, record) : Indexes::Changes();

    ++revision_;
    for (const std::size_t position : counting_fields_) {
        // A value that came with the record moves the counter too: 100 with a step of 5 raises a
        // lower counter to 105.
        set_next_count(position, record.integer(position) + schema()[position].step);
    }
    record.store_memos();
    data_->write(end_of_records(), record.image());
    ++count_;
    if (!keys.empty()) indexes().apply(keys, record.record());
}

void Table::append_images(std::string_view images) {
    // The images must be whole records end to end: 300 bytes at a record length of 100 add 3 rows.
    // Indexes and counters are not touched here.
    const auto rows = static_cast<RecordNumber>(images.size() / schema_->record_length());
    if (count_ + rows > most_records) fail(Errc::disk_full, "{} cannot grow any further", data_->name());
    ++revision_;
    data_->write(end_of_records(), images);
    count_ += rows;
}

void Table::update(const Record& stored, Record& changed) {
    if (rows_locked_elsewhere_ && data_->stored().locked_elsewhere(row_lock_bytes(stored.record()))) {
        fail(Errc::record_locked, "Row {} of {} is in use by another user", stored.record(), path_);
    }
    const Indexes::Changes keys = header_.has_index ? indexes().plan(&stored, changed) : Indexes::Changes();

    ++revision_;
    changed.store_memos();
    if (changed.image() != stored.image()) data_->write(offset_of(stored.record()), changed.image());
    if (!keys.empty()) indexes().apply(keys, stored.record());
}

void Table::store_additions() {
    if (indexes_) indexes_->flush();
    std::string front = front_;
    store_le<std::uint32_t>(&front[TableHeader::count_offset], static_cast<std::uint32_t>(count_));
    // The other flag bits are kept: 3 becomes 2 when the index is gone.
    front[TableHeader::flags_offset] =
        static_cast<char>((front[TableHeader::flags_offset] & ~TableHeader::index_flag) |
                          (header_.has_index ? TableHeader::index_flag : 0));
    if (!path_.empty()) TableHeader::stamp(front, storage_.clock.today());
    if (front != front_) data_->write(0, front);
    front_ = std::move(front);
    if (data_->has_additions()) data_->write(end_of_records(), end_of_file);

    for (StagedFile* file : files()) file->store_additions();
    if (memos_) memos_->file().store_overwrites();
}

// A single overwrite within one sector goes without a log, which counts on a sector being written
// whole or not at all. 32 bytes at offset 0 fit, while 20 bytes at 500 reach 520 and need a log.
// Several ranges, or any in the index, could be stored in part.
bool Table::needs_log() const {
    if (disposable_) return false;
    const auto& overwrites = data_->overwrites();
    if (overwrites.size() > 1 || (index_file_ && !index_file_->overwrites().empty())) return true;
    return std::ranges::any_of(overwrites, [](const auto& only) {
        return only.first % sector_size + only.second.size() > sector_size;
    });
}

void Table::write_log(std::string_view mark) {
    // The log lies in the data file right behind the end-of-file mark, so truncating to
    // end_of_records() + 1 removes it.
    UndoLog::write(*data_, index_file_.get(), end_of_records() + 1, mark);
}

void Table::store_overwrites() {
    if (index_file_) index_file_->store_overwrites();
    data_->store_overwrites();
}

void Table::end_write() {
    if (write_failed_) {
        cancel_write();
        fail(Errc::transaction, "The changes to {} were taken back after an earlier failure", data_->name());
    }
    if (scopes_.size() > 1) return scopes_.pop_back();

    Finally abandon([this] { abandon_write(); });
    if (has_changes()) {
        store_additions();
        // New rows lie beyond the count that readers know, but the overwrites need the readers
        // gone. Where there is a log, cutting it off is the commit: until then a recovery undoes
        // the overwrites.
        lock(lock_bytes::content, LockMode::exclusive);
        const bool logged = needs_log();
        if (logged) write_log("");
        store_overwrites();
        if (logged) data_->truncate(end_of_records() + 1);
    }
    abandon.dismiss();
    finish_write();
}

void Table::end_writes_together(const std::vector<std::shared_ptr<Table>>& all) {
    Finally cancel([&] {
        for (const auto& table : all) table->cancel_write();
    });
    // Checked before any table ends its write, so that one refusal cancels them all.
    require_committable(all);
    cancel.dismiss();

    std::vector<Table*> changed;
    for (const auto& table : all) {
        if (table->scopes_.size() == 1 && table->has_changes()) {
            changed.push_back(table.get());
        } else {
            table->end_write();
        }
    }
    // A reader that holds several tables still takes them in this order too, which rules out a deadlock.
    std::ranges::sort(changed, text::NameLess(), &Table::path_);
    if (!changed.empty()) commit_together(changed);
}

void Table::require_committable(const std::vector<std::shared_ptr<Table>>& all) {
    const auto is_changed = [](const auto& table) { return table->revision_ != table->scopes_.back(); };
    for (const auto& table : all) {
        if (table->write_failed_)
            fail(Errc::transaction, "The transaction was taken back after an earlier failure");
        // Changes in an inner scope can still be taken back with the outer one, so they cannot be
        // committed jointly with another table's. If this is the one changed table, its scope
        // simply closes into the outer.
        if (table->scopes_.size() > 1 && is_changed(table) && std::ranges::count_if(all, is_changed) > 1) {
            fail(Errc::transaction, "A transaction over several tables cannot end inside a batch on {}",
                 table->path_);
        }
    }
}

// Commits several tables at one instant, the removal of the mark. Additions, logs, mark and
// overwrites are stored in this order, each synced before the next. A break before the mark exists
// leaves logs that recover() takes for committed, which does no harm as nothing has been
// overwritten yet. While the mark exists, the tables are rolled back.
void Table::commit_together(const std::vector<Table*>& tables) {
    const host::Files& files = tables[0]->storage_.files;
    const std::string mark = path::join(path::directory(tables[0]->path_), host::unique_name() + ".txn");
    Finally abandon([&] {
        for (Table* table : tables) table->abandon_write();
    });
    for (Table* table : tables) {
        table->store_additions();
        table->sync();
    }
    for (Table* table : tables) {
        table->lock(lock_bytes::content, LockMode::exclusive);
        table->write_log(path::relative(path::directory(table->path_), mark));
        table->data_->stored().sync();
    }
    write_commit_mark(files, mark, tables);
    for (Table* table : tables) {
        table->store_overwrites();
        table->sync();
    }
    files.remove(mark);
    // A commit that cannot be made durable is reported as failed, so it must not stay.
    Finally revoke([&] { write_commit_mark(files, mark, tables); });
    // If this throws, revoke runs before abandon, being declared later, so the mark is back when
    // abandon_write() recovers the tables, and they are rolled back.
    files.sync_directory(path::directory(mark));
    revoke.dismiss();
    abandon.dismiss();

    for (Table* table : tables) {
        // The next reader cuts off a log that cannot be cut off now.
        const bool cut = attempt([&] { table->data_->truncate(table->end_of_records() + 1); });
        table->finish_write();
        if (!cut) table->current_ = false;
    }
}

void Table::cancel_write() {
    // An inner scope cannot be undone alone. If it changed something, say it began at revision 7
    // and revision_ is now 9, write_failed_ stays set and the outermost end_write() takes
    // everything back.
    if (scopes_.size() == 1) return has_changes() ? abandon_write() : finish_write();
    write_failed_ = write_failed_ || revision_ != scopes_.back();
    scopes_.pop_back();
}

void Table::finish_write() {
    for (StagedFile* file : files()) file->end();
    scopes_.clear();
    file_size_ = end_of_records() + 1;
    unlock(lock_bytes::content);
    unlock(lock_bytes::writer);
    // Without the locks others may write at once, so just an exclusive table can go on relying on
    // what it has in memory.
    current_ = exclusive_;
}

void Table::abandon_write() {
    for (StagedFile* file : files()) file->end();
    indexes_.reset();
    if (count_ > count_at_write_) rows_kept_.push_back(count_at_write_);
    // What cannot be tidied now is left as a writer that died would leave it.
    attempt([this] {
        // A log is there if the failure came after write_log(), and recover() then restores the
        // overwritten bytes. Otherwise the front is read again and rows stored beyond its count
        // can be cut off.
        if (UndoLog::read(data_->stored())) recover();
        if (!read_front()) cut_after_records();
    });
    ++revision_;
    finish_write();
    current_ = false;
}

void Table::sync() {
    for (StagedFile* file : files()) file->sync();
}

void Table::set_index_flag(bool set) {
    Writing writing(*this);
    // store_additions() takes the flag from header_, so it is set here for the commit, and the
    // callers set it for good once this has succeeded. No row changes, so revision_ is moved by
    // hand to give end_write() something to store.
    Override flag(header_.has_index, set);
    ++revision_;
    writing.commit();
}

void Table::add_tag(const Tag& tag) {
    require_exclusive();
    const Reading reading(*this);
    const Indexes::Built built = indexes().build(tag);
    if (!header_.has_index) {
        std::unique_ptr<host::File> file = index_path_.empty()
                                               ? std::make_unique<host::MemoryFile>(data_->name())
                                               : storage_.files.open(index_path_, host::Access::create);
        IndexFile::create(*file);
        if (!disposable_) {
            // The index file is on disk before the flag that announces it, so a break in between
            // leaves an unused file and not a flag without its file.
            file->sync();
            storage_.files.sync_directory(path::directory(index_path_));
        }
        set_index_flag(true);
        header_.has_index = true;
        indexes_.reset();
        index_file_ = std::make_unique<StagedFile>(std::move(file));
    }
    Writing writing(*this);
    ++revision_;
    indexes().add(built);
    writing.commit();
}

void Table::drop_tag(std::string_view name) {
    require_exclusive();
    const Reading reading(*this);
    const std::size_t position = indexes().position(name);
    if (indexes().tags().size() == 1) return drop_all_tags();
    Writing writing(*this);
    ++revision_;
    indexes().remove(position);
    writing.commit();
}

void Table::drop_all_tags() {
    require_exclusive();
    if (!header_.has_index) return;
    set_index_flag(false);
    header_.has_index = false;
    indexes_.reset();
    index_file_.reset();
    // The reverse order of add_tag(): the cleared flag is synced before the file goes.
    sync();
    if (!index_path_.empty()) storage_.files.remove(index_path_);
}

void Table::set_container_link(std::string_view link) {
    require_exclusive();
    const std::string bytes = TableHeader::link_bytes(link);
    Writing writing(*this);
    ++revision_;
    // The link is the last part of the header: 200 bytes in a header of 500 would start at 300.
    data_->write(header_.size - bytes.size(), bytes);
    writing.commit();
    header_.container_link = link;
    sync();
}

}  // namespace virmo::db
