// Opening, reading and locking a table. Writing is in table_writes.cpp.

#include "platform/db/table.h"

#include <algorithm>
#include <limits>

#include "platform/db/indexes.h"
#include "platform/db/table_locks.h"
#include "platform/db/table_paths.h"

namespace virmo::db {

using host::Access;
using host::LockMode;

namespace {

/// How much an opening reads at once from the start of a table: the header of most tables fits.
constexpr std::uint64_t first_look = 4096;
/// A table file up to this size is read whole whenever its front is, and its records come from there.
constexpr std::uint64_t small_file = 16 << 10;

}  // namespace

Table::Table(const Storage& storage, std::string path) : storage_(storage), path_(std::move(path)) {}

Table::~Table() = default;

std::shared_ptr<Table> Table::open(const Storage& storage, const std::string& path, Sharing sharing) {
    return open(storage, storage.files.place(path), sharing);
}

std::shared_ptr<Table> Table::open(const Storage& storage, const host::Place& place, Sharing sharing,
                                   const FirstReading& first) {
    const host::Files& files = storage.files;
    const std::string& path = place.path;
    std::shared_ptr<Table> table(new Table(storage, path));
    std::unique_ptr<host::File> writable;
    if (!(place.status && place.status->read_only))
        attempt([&] { writable = files.open(place, Access::update); });
    table->writable_ = writable != nullptr;
    // Only a file that can be written can be locked exclusively.
    table->exclusive_ = sharing == Sharing::exclusive && table->writable_;

    std::unique_ptr<host::File> data =
        open_for_use(files, place, table->writable_ ? Access::update : Access::read,
                     table->exclusive_ ? Sharing::exclusive : Sharing::shared, std::move(writable));
    if (const TablePaths paths(files, path); paths.has_successors()) {
        if (table->writable_) {
            wait_for_lock(*data, lock_bytes::writer, LockMode::exclusive, storage.patience);
            paths.settle();
            data->unlock(lock_bytes::writer);
        } else if (!files.is_file(paths.next_table())) {
            fail(Errc::read_only, "{} was being replaced and cannot be completed: it is read-only", path);
        }
    }
    table->attach(std::move(data));
    table->open_companions();
    // The reading that the attaching began ends here, once the caller has read what it needs.
    const Reading reading(*table);
    if (first) first(table);
    return table;
}

host::FileId Table::id() const {
    if (!id_) id_ = data_->stored().id();
    return *id_;
}

void Table::attach(std::unique_ptr<host::File> data, std::string held_back,
                   const std::vector<std::string>& names, const Schema* written_from) {
    data_ = std::make_unique<StagedFile>(std::move(data));
    if (!held_back.empty()) {
        data_->hold_back(std::move(held_back));
        return take_header({}, names, written_from);
    }
    // One look at the start of the file, under the content lock, gives the header and the count, and when
    // nothing follows the records it is the first catch-up too.
    lock(lock_bytes::content, LockMode::shared);
    Finally release([this] { unlock(lock_bytes::content); });
    const std::uint64_t size = read_start(first_look);
    take_header(start_, names);
    if (take_front(size)) {
        release.dismiss();
        current_ = true;
    }
}

void Table::take_header(std::string_view begins, const std::vector<std::string>& names,
                        const Schema* written_from) {
    header_ = TableHeader::read(*data_, begins, written_from);
    name_fields(names);
    for (std::size_t position = 0; position < schema_->size(); ++position) {
        if (header_.fields[position].step > 0) counting_fields_.push_back(position);
    }
}

void Table::attach_new(std::unique_ptr<host::File> data, std::string content, const Schema& schema) {
    front_.assign(content, 0, TableHeader::front_size);
    file_size_ = content.size();
    std::vector<std::string> names;
    names.reserve(schema.size());
    for (const Field& field : schema.fields()) names.push_back(field.name);
    attach(std::move(data), std::move(content), names, &schema);
    // Nobody else writes it, so there is nothing to catch up with.
    current_ = true;
}

void Table::open_companions() {
    const host::Files& files = storage_.files;
    const TablePaths paths(files, path_, header_.has_terminated_memos ? "dbt" : "");
    const Access access = writable_ ? Access::update : Access::read;
    if (schema_->has_memos()) {
        const host::Place memos = files.place(paths.memos());
        if (!memos.is_file()) fail(Errc::damaged_memo, "The memo file {} is missing", paths.memos());
        memos_ = std::make_shared<MemoFile>(files.open(memos, access), header_.has_terminated_memos
                                                                           ? MemoFile::Layout::terminated
                                                                           : MemoFile::Layout::counted);
    }
    index_path_ = paths.index();
    if (!header_.has_index) return;
    if (const host::Place index = files.place(index_path_); index.is_file())
        index_file_ = std::make_unique<StagedFile>(files.open(index, access));
}

void Table::take_files_of(Table& successor) {
    indexes_.reset();
    successor.indexes_.reset();
    data_ = std::move(successor.data_);
    id_ = successor.id_;
    memos_ = std::move(successor.memos_);
    index_file_ = std::move(successor.index_file_);
    header_ = successor.header_;
    schema_ = successor.schema_;
    counting_fields_ = successor.counting_fields_;
    locked_rows_.clear();
    table_locked_ = current_ = false;
    ++revision_;
    rows_kept_.push_back(0);
    edition_at_write_ = edition();
}

RecordNumber Table::rows_kept_since(std::size_t edition) const {
    RecordNumber kept = std::numeric_limits<RecordNumber>::max();
    for (; edition < rows_kept_.size(); ++edition) kept = std::min(kept, rows_kept_[edition]);
    return kept;
}

void Table::name_fields(const std::vector<std::string>& names) {
    std::shared_ptr<const Schema> named = header_.schema;
    if (!names.empty()) {
        // Most tables are named as they were before, and their layout stays.
        if (schema_ &&
            std::ranges::equal(names, schema_->fields(), std::ranges::equal_to(), {}, &Field::name))
            return;
        // Names that fit the file's own, as a copy's do, need no schema of their own. The file holds them in
        // capitals, and a schema in small letters.
        if (!std::ranges::equal(names, header_.fields, text::equal_ignoring_case, {}, &Field::name)) {
            Fields fields = header_.fields;
            for (std::size_t i = 0; i < names.size(); ++i) fields[i].name = names[i];
            named = std::make_shared<const Schema>(std::move(fields), *header_.code_page, header_.generation,
                                                   data_->name());
        }
    }
    if (schema_ && schema_->fields() == named->fields()) return;
    schema_ = std::move(named);
    indexes_.reset();
}

void Table::make_exclusive() {
    if (exclusive_ || !writable_) return;
    if (!scopes_.empty() || readers_ > 0 || !data_->stored().try_lock(lock_bytes::use, LockMode::exclusive)) {
        fail(Errc::access_denied, "Access to {} is denied: it is in use", path_);
    }
    exclusive_ = true;
}

Table::StagedFiles Table::files() const {
    // In the order in which they are written: nothing refers to what is not there yet.
    StagedFiles all;
    if (memos_) all.add(&memos_->file());
    if (index_file_) all.add(index_file_.get());
    all.add(data_.get());
    return all;
}

void Table::lock(host::ByteRange range, LockMode mode) {
    if (!exclusive_) wait_for_lock(data_->stored(), range, mode, storage_.patience);
}

void Table::unlock(host::ByteRange range) {
    if (!exclusive_) data_->stored().unlock(range);
}

void Table::begin_read() {
    if (!current_) {
        if (memos_) memos_->forget_read_ahead();
        catch_up();
    }
    ++readers_;
}

void Table::end_read() {
    if (--readers_ > 0 || !scopes_.empty() || exclusive_) return;
    unlock(lock_bytes::content);
    current_ = false;
    if (memos_) memos_->forget_read_ahead();
}

/// False when something follows the records.
bool Table::read_front() {
    return take_front(read_start(TableHeader::front_size));
}

/// Reads at least the front and up to `length` bytes from the start of the file, all of a small one. Gives
/// the size of the file.
std::uint64_t Table::read_start(std::uint64_t length) {
    host::File& stored = data_->stored();
    std::uint64_t size = stored.size();
    start_.resize(std::max(size <= small_file ? size : std::min(size, length), TableHeader::front_size));
    // A writer may cut off what follows the records meanwhile; a file without a whole front is damaged.
    if (const std::size_t got = stored.read_some(0, start_); got < start_.size()) {
        if (got < TableHeader::front_size) stored.read(0, std::span(start_).first(TableHeader::front_size));
        start_.resize(std::max(got, TableHeader::front_size));
        size = start_.size();
    }
    start_revision_ = revision_;
    front_.assign(start_, 0, TableHeader::front_size);
    return size;
}

/// The same as `read_front` for the start just read and the size of the file.
bool Table::take_front(std::uint64_t file_size) {
    count_ = load_le<std::uint32_t>(&front_[TableHeader::count_offset]);
    file_size_ = file_size;
    if (file_size_ < end_of_records()) {
        fail(Errc::damaged_file, "{} is damaged: it is too short for its {} rows", data_->name(), count_);
    }
    return file_size_ <= end_of_records() + 1;
}

RecordNumber Table::count() {
    const Reading reading(*this);
    return count_;
}

void Table::read(RecordNumber first, std::size_t count, std::string& images) {
    const Reading reading(*this);
    count = first < 1 || first > count_ ? 0 : std::min<std::size_t>(count, count_ - first + 1);
    images.resize(count * schema_->record_length());
    if (count == 0) return;
    // What the latest catch-up read is still the file's while nothing is or was changed through this object:
    // a change from elsewhere comes only once the reading has ended.
    const std::uint64_t offset = offset_of(first);
    if (scopes_.empty() && start_revision_ == revision_ && offset + images.size() <= start_.size()) {
        start_.copy(images.data(), images.size(), offset);
    } else {
        data_->read(offset, images);
    }
}

Record Table::fetch(RecordNumber record) {
    std::string image;
    read(record, 1, image);
    if (image.empty()) fail(Errc::record_out_of_range, "{} has no row {}", data_->name(), record);
    Record row = blank();
    row.load(record, image);
    return row;
}

void Table::for_each(const std::function<void(const Record&)>& visit) {
    const Reading reading(*this);
    const std::size_t length = schema_->record_length();
    Record row = blank();
    std::string images;
    for (RecordNumber record = 1; record <= count_;) {
        read(record, (1 << 17) / length, images);
        for (std::size_t offset = 0; offset < images.size(); offset += length) {
            row.load(record++, std::string_view(images).substr(offset, length));
            visit(row);
        }
    }
}

Indexes& Table::indexes() {
    if (!indexes_) {
        indexes_ = std::make_unique<Indexes>(*this, index_file_.get());
    } else if (!indexes_current_) {
        indexes_->refresh();
    }
    indexes_current_ = true;
    return *indexes_;
}

host::ByteRange Table::row_lock_bytes(RecordNumber record) const {
    const bool by_offset = header_.generation == Generation::older && !header_.has_index;
    return by_offset ? host::ByteRange{lock_bytes::table.offset + offset_of(record)}
                     : lock_bytes::row(record);
}

bool Table::under_writer_lock(const std::function<bool()>& action) {
    require_writable();
    if (exclusive_ || !scopes_.empty()) return action();
    host::File& file = data_->stored();
    if (!keep_trying(storage_.patience,
                     [&] { return file.try_lock(lock_bytes::writer, LockMode::exclusive); }))
        return false;
    const Finally release([&] { file.unlock(lock_bytes::writer); });
    return action();
}

bool Table::lock_row(RecordNumber record) {
    if (!under_writer_lock(
            [&] { return data_->stored().try_lock(row_lock_bytes(record), LockMode::exclusive); }))
        return false;
    locked_rows_.insert(record);
    return true;
}

void Table::unlock_row(RecordNumber record) {
    // The kernel keeps one set of locked bytes: giving back the row would leave a hole in the table lock.
    if (locked_rows_.erase(record) > 0 && !table_locked_) data_->stored().unlock(row_lock_bytes(record));
}

bool Table::lock_table() {
    const auto lock_rows = [this] {
        return data_->stored().try_lock(lock_bytes::table, LockMode::exclusive);
    };
    table_locked_ = keep_trying(storage_.patience, [&] { return under_writer_lock(lock_rows); });
    return table_locked_;
}

void Table::unlock_all() {
    data_->stored().unlock(lock_bytes::table);
    locked_rows_.clear();
    table_locked_ = false;
}

}  // namespace virmo::db
