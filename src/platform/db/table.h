#pragma once

#include <array>
#include <set>

#include "platform/db/memo_file.h"
#include "platform/db/record.h"
#include "platform/db/session.h"
#include "platform/db/table_header.h"

namespace virmo::db {

class Indexes;

/// The stored rows of a table, on the disk or in memory, with their memos and tags. One object serves all the
/// cursors of a session on that table.
///
/// What keeps a shared table whole:
/// 1. There is one writer at a time. Its changes are staged; only additions, which no reader looks at, reach
///    the files before its commit.
/// 2. Live bytes are overwritten only under the exclusive content lock, and read only under the shared one.
/// 3. Unless a commit overwrites just a part of one sector, the old bytes are in the undo log first. Cutting
///    the log off is the commit.
/// 4. A transaction's logs name a commit mark, a file that is made after them and before the first overwrite.
///    Removing it commits all of its tables at once. Each of these steps is synced before the next.
/// 5. A log that a reader can see was left by a writer that died or whose disk failed. The reader puts the
///    old bytes back, unless the log names a mark that is gone.
/// 6. Row and table locks are granted under the writer lock, so never on a row with a staged change.
class Table : Pinned {
public:
    /// The path is full.
    static std::shared_ptr<Table> open(const Storage& storage, const std::string& path, Sharing sharing);
    /// What the caller of an opening reads first.
    using FirstReading = std::function<void(const std::shared_ptr<Table>&)>;
    /// The same at a place that the caller has just looked up. `first` reads the table within the look that
    /// opened it, without a second look at the file; the look ends before this returns.
    static std::shared_ptr<Table> open(const Storage& storage, const host::Place& place, Sharing sharing,
                                       const FirstReading& first = {});
    ~Table();

    const Storage& storage() const { return storage_; }
    /// Empty in memory.
    const std::string& path() const { return path_; }
    host::FileId id() const;
    bool is_exclusive() const { return exclusive_; }
    /// Throws `access_denied` while it is in use elsewhere.
    void make_exclusive();

    const Schema& schema() const { return *schema_; }
    const TableHeader& header() const { return header_; }
    /// Gives the fields the long names that a container has for them.
    void name_fields(const std::vector<std::string>& names);
    Record blank() const { return {schema_, memos_}; }

    // Reading.

    /// Within its scope the table is up to date and holds still.
    class [[nodiscard]] Reading : Pinned {
    public:
        explicit Reading(Table& table) : table_(table) { table.begin_read(); }
        ~Reading() { table_.end_read(); }

    private:
        Table& table_;
    };
    void begin_read();
    void end_read();
    /// Whether the reading under way took the whole file from one look at it, as it does a small one's.
    bool is_read_whole() const {
        return current_ && start_revision_ == revision_ && start_.size() >= file_size_;
    }

    RecordNumber count();
    /// The images of up to `count` records from `first` on; fewer at the end of the table.
    void read(RecordNumber first, std::size_t count, std::string& images);
    /// Throws `record_out_of_range`.
    Record fetch(RecordNumber record);
    /// Every stored row, deleted ones too, in record order.
    void for_each(const std::function<void(const Record&)>& visit);
    /// Changes with every change made through this object.
    std::uint64_t revision() const { return revision_; }
    /// Changes when record numbers lose their rows: appended rows were taken back, or the table was rebuilt.
    std::size_t edition() const { return rows_kept_.size(); }
    /// Up to which number the records are still the rows that they were in that edition.
    RecordNumber rows_kept_since(std::size_t edition) const;
    /// The same since the latest write began.
    RecordNumber rows_kept() const { return rows_kept_since(edition_at_write_); }
    /// Valid within a `Reading` or a `Writing`.
    Indexes& indexes();

    // Writing.

    /// The changes of a scope, stored by `commit` and otherwise taken back. One inside another becomes part
    /// of the outer one, which is lost when the inner one had changed anything and is taken back.
    class [[nodiscard]] Writing : Pinned {
    public:
        explicit Writing(Table& table) : table_(table) { table.begin_write(); }
        ~Writing() {
            if (open_) table_.cancel_write();
        }
        void commit() {
            open_ = false;
            table_.end_write();
        }

    private:
        Table& table_;
        bool open_ = true;
    };
    void begin_write();
    void end_write();
    void cancel_write();
    /// Ends a write on each of the tables: durably, and all or none. So they are all taken back when one
    /// of several is left to an outer write.
    static void end_writes_together(const std::vector<std::shared_ptr<Table>>& tables);

    // Within a `Writing`. A row that is refused changes nothing. Both leave the record as it is stored.
    void append(Record& record);
    /// Whether a row can be appended as the bytes that another table of the same layout stores: the table
    /// counts no field, keeps no index and has no memos, so that no byte of the row needs to change.
    bool appends_images() const {
        return counting_fields_.empty() && !header_.has_index && !schema_->has_memos();
    }
    /// For a table that `appends_images`: appends the rows whose bytes are `images`, one after another, each
    /// with its deletion mark first.
    void append_images(std::string_view images);
    void update(const Record& stored, Record& changed);
    /// Makes an autoincrement field go on at least where the same field of another table would.
    void continue_counting(std::size_t position, Table& other, std::size_t other_position);

    void sync();

    // Locks.

    bool lock_row(RecordNumber record);
    bool holds_row_lock(RecordNumber record) const { return locked_rows_.contains(record); }
    void unlock_row(RecordNumber record);
    bool lock_table();
    bool holds_table_lock() const { return table_locked_; }
    void unlock_all();

    // These need exclusive use and no write under way.

    void require_exclusive() const;
    void add_tag(const Tag& tag);
    void drop_tag(std::string_view name);
    void drop_all_tags();
    void set_container_link(std::string_view link);

private:
    friend class Copies;
    friend class TableDraft;

    Table(const Storage& storage, std::string path);

    /// The fields take the long `names`, when there are any.
    void attach(std::unique_ptr<host::File> data, std::string held_back = {},
                const std::vector<std::string>& names = {}, const Schema* written_from = nullptr);
    /// For a file that is still empty: `content` is what it holds, written from `schema` and held back until
    /// rows are stored. The fields take the schema's names.
    void attach_new(std::unique_ptr<host::File> data, std::string content, const Schema& schema);
    /// From `begins`, what was read of the start of the file, and the file where the header goes beyond.
    void take_header(std::string_view begins, const std::vector<std::string>& names,
                     const Schema* written_from = nullptr);
    void open_companions();
    void take_files_of(Table& successor);
    std::uint64_t offset_of(RecordNumber record) const {
        return header_.size + (record - 1) * schema_->record_length();
    }
    std::uint64_t end_of_records() const { return offset_of(count_ + 1); }
    host::ByteRange row_lock_bytes(RecordNumber record) const;
    /// The files of a table, at most three, kept in place.
    class StagedFiles {
    public:
        void add(StagedFile* file) { files_[count_++] = file; }
        StagedFile* const* begin() const { return files_.data(); }
        StagedFile* const* end() const { return files_.data() + count_; }
        std::size_t size() const { return count_; }

    private:
        std::array<StagedFile*, 3> files_{};
        std::size_t count_ = 0;
    };
    StagedFiles files() const;

    void lock(host::ByteRange range, host::LockMode mode);
    void unlock(host::ByteRange range);
    bool under_writer_lock(const std::function<bool()>& action);
    void become_writer();
    void begin_staging();
    void require_writable() const;
    std::int32_t next_count(std::size_t position);
    void set_next_count(std::size_t position, std::int64_t next);
    void set_index_flag(bool set);

    bool read_front();
    std::uint64_t read_start(std::uint64_t length);
    bool take_front(std::uint64_t file_size);
    void catch_up();
    void recover();
    void cut_after_records();

    bool has_changes() const { return revision_ != scopes_.front(); }
    static void require_committable(const std::vector<std::shared_ptr<Table>>& all);
    static void commit_together(const std::vector<Table*>& tables);
    void store_additions();
    bool needs_log() const;
    void write_log(std::string_view mark);
    void store_overwrites();
    void finish_write();
    void abandon_write();

    const Storage& storage_;
    std::string path_;
    /// Where a new index goes; empty in memory.
    std::string index_path_;
    bool exclusive_ = true;
    bool writable_ = true;
    /// In memory or still being built: a failure loses the whole table anyway, so nothing is logged.
    bool disposable_ = false;

    std::unique_ptr<StagedFile> data_;
    /// Of the data file, which an opening keeps; asked of it when it is first needed.
    mutable std::optional<host::FileId> id_;
    std::shared_ptr<MemoFile> memos_;
    std::unique_ptr<StagedFile> index_file_;
    std::unique_ptr<Indexes> indexes_;
    TableHeader header_;
    std::shared_ptr<const Schema> schema_;
    std::vector<std::size_t> counting_fields_;

    std::string front_;
    /// The bytes from the start of the file that the latest look at its front took, and the revision then.
    std::string start_;
    std::uint64_t start_revision_ = 0;
    RecordNumber count_ = 0;
    std::uint64_t file_size_ = 0;
    std::uint64_t revision_ = 0;
    /// Whether the three above and the index's cache can be trusted without a look at the files.
    bool current_ = false;
    bool indexes_current_ = false;
    int readers_ = 0;
    /// For each past edition, how many rows outlived it under their numbers.
    std::vector<RecordNumber> rows_kept_;

    /// The revision at which each open write scope began.
    std::vector<std::uint64_t> scopes_;
    RecordNumber count_at_write_ = 0;
    std::size_t edition_at_write_ = 0;
    bool write_failed_ = false;
    bool rows_locked_elsewhere_ = false;

    std::set<RecordNumber> locked_rows_;
    bool table_locked_ = false;
};

}  // namespace virmo::db
