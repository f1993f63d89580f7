#pragma once

#include <map>

#include "platform/base/guards.h"
#include "platform/db/origin.h"
#include "platform/db/tag.h"
#include "platform/db/where.h"

namespace virmo::db {

class Container;
class Integrity;
class Record;
class RowExpression;
class RowMapper;
class Rows;
class Scan;
class Session;
class Table;

/// When changes reach the table. Row buffers are committed when the cursor leaves the row or is closed; table
/// buffers only by `commit`. The pessimistic modes lock a row from its first change on.
enum class Buffering { none = 1, pessimistic_row, optimistic_row, pessimistic_table, optimistic_table };

/// What a commit does about a row that someone else changed since it was read.
enum class Conflicts {
    fail,      ///< `update_conflict`
    override,  ///< the fields assigned here are written over theirs
};

/// One term of a sort.
struct SortKey {
    std::string expression;
    bool descending = false;
};

/// The form of a new table file.
struct FileFormat {
    Generation generation = Generation::current;
    int code_page = 1250;
};

/// What a copy does about a text that is longer than its new field.
enum class LongText { fail, cut };

/// A table, view, server cursor or in-memory cursor as one user of it sees it: with a current row, an order,
/// a filter and a buffer. The cursor *is* its current row: `doklady.trimmed("pdoklad")`. At the end it is
/// blank.
///
/// It shows the rows that pass its filter, without the deleted ones while the session hides those, in its
/// order. Buffered changes are shown too; appended rows follow the stored ones until they are committed.
/// Every move and search sees what other workstations have committed. Every failure is an `Error`, and a
/// failed write changes nothing.
class Cursor : public Row, Pinned {
public:
    /// Made by `Session`.
    Cursor(Session& session, std::shared_ptr<Table> table, std::shared_ptr<Container> container = {},
           std::unique_ptr<Origin> origin = {});
    /// Drops what is still buffered.
    ~Cursor();

    Session& session() const { return session_; }
    /// In lower case; empty for a private cursor.
    const std::string& alias() const { return alias_; }
    CursorKind kind() const;
    /// The full path of its table file; empty for the other kinds.
    const std::string& path() const;
    bool is_exclusive() const;
    /// Null for a free table.
    Container* container() const { return container_.get(); }
    /// Null unless it is a view or a server cursor.
    Origin* origin() const { return origin_.get(); }
    /// A copy of the current row.
    Row row() const { return static_cast<const Row&>(*this); }

    // Moving. Those that give a flag give false, and stand at the end, when there is no such row.

    bool at_end() const { return record() == 0; }
    bool top();
    bool bottom();
    bool next();
    /// False, and stays where it is, on the first row.
    bool previous();
    /// Also to a row that the cursor does not show. Throws `record_out_of_range`.
    void go(RecordNumber record);
    /// To that row or, when there is none, to the first.
    void go_or_top(RecordNumber record);
    void go_to_end();
    /// To the first such row.
    bool find(const Where& where);
    bool find(std::string key, Value value) { return find(db::where(std::move(key), std::move(value))); }

    /// For a range-based loop, in which each row in turn is the current one; afterwards the cursor is at the
    /// end. The loop may change the row and move the cursor. It does not reach rows stored after it began,
    /// except that under a tag a row whose key comes to lie further on is met there.
    Rows rows(Where where = {});

    // Reading without moving.

    /// Stops early when `visit` gives false. The row is valid during the call.
    void scan(const Where& where, const std::function<bool(const Row&)>& visit) const;
    std::optional<Row> first(const Where& where = {}) const;
    std::vector<Row> collect(const Where& where = {}) const;
    std::vector<RecordNumber> numbers(const Where& where = {}) const;
    std::int64_t count(const Where& where = {}) const;
    Decimal sum(FieldRef field, const Where& where = {}) const;
    /// The highest value of the field, from a tag on it when there is one; null when there is no such row.
    Value maximum(std::string_view field, const Where& where = {}) const;
    Row fetch(RecordNumber record) const;
    /// All stored rows, whether shown or not.
    std::int64_t record_count() const;

    // What is shown.

    /// The empty name gives record order. Throws `unknown_tag`.
    void set_order(std::string_view tag);
    /// The tag's name; empty when there is none.
    const std::string& order() const { return order_; }
    /// Puts the rows in order as they are now, by the collation, without a tag. Later rows follow them.
    void sort_by(const std::vector<SortKey>& keys);
    /// A condition in the expression language; the empty text removes it. The current row stays.
    void set_filter(std::string_view condition);
    const std::string& filter() const { return filter_text_; }

    // Changing rows. A text is cut to its field and a number rounded to its decimals, half away from zero; a
    // number that does not fit is an error. Changing nothing but the end of the table is no error and no
    // change.

    void set(FieldRef field, const Value& value);
    /// As one change.
    void set(const Values& values);
    /// Takes the fields that both have by name, then `others`. A null becomes blank where nulls are refused.
    void set_from(const Row& source, const Values& others = {});
    /// The new row becomes the current one; what is not given is blank.
    void append(const Values& values = {});
    void append_from(const Row& source, const Values& others = {});
    /// The values of the leading fields, in their order.
    void append_values(std::span<const Value> values);
    /// Marks the current row deleted.
    void erase();
    void recall();

    // Changing many rows, all or none, and fast. Each gives their number and leaves the cursor at the end.

    /// Calls `change` with each such row as the current one.
    std::int64_t update_all(const Where& where, const std::function<void(Cursor&)>& change);
    std::int64_t set_all(const Values& values, const Where& where = {});
    std::int64_t erase_all(const Where& where = {});
    /// As `append_from`, with the deletion marks. A field of a free copy finds the long name it was cut from.
    std::int64_t append_all(const Cursor& source, const Where& where = {},
                            LongText long_text = LongText::fail);

    // Buffering.

    Buffering buffering() const { return buffering_; }
    /// Commits a row buffer first. Throws `uncommitted_changes` when rows wait in a table buffer that would
    /// end.
    void set_buffering(Buffering buffering);
    /// Writes all buffered rows, or none: they then stay buffered.
    void commit(Conflicts conflicts = Conflicts::fail);
    void commit_row(Conflicts conflicts = Conflicts::fail);
    void revert();
    void revert_row();
    /// Whether any row is buffered.
    bool has_changes() const { return !changes_.empty(); }
    /// Whether the current row is appended, edited, deleted or recalled in the buffer.
    bool row_changed() const { return changes_.contains(record()); }
    bool field_changed(FieldRef field) const;
    /// What the field held before the buffered changes; null for an appended row.
    Value old_value(FieldRef field) const;

    // Locks. They are this session's, and last until they are given back or the table is closed.

    /// Locks the current row and reads it anew. False when it is locked elsewhere.
    bool lock_row();
    void unlock_row();
    /// Keeps everyone else from writing. Waits for their locks; false when they outlast the session's
    /// patience.
    bool lock_table();
    bool holds_table_lock() const;
    void unlock_all();

    // Tags. Making and dropping them needs exclusive use.

    std::vector<Tag> tags() const;
    /// Replaces a tag of the same name. Throws `not_unique` for a key whose values repeat.
    void add_tag(const Tag& tag);
    /// With the relations that rest on it.
    void drop_tag(std::string_view name);
    /// Also mends a table whose index is missing or damaged.
    void drop_all_tags();

    // Whole tables. Those that change this one need exclusive use, build the result aside and then put it in
    // place, with its tags: whatever happens, the table is the old one or the new. They end on the first row.

    /// Writes the rows into a new free table without tags (".dbf" is added to a name without extension),
    /// which replaces a table of that name that nobody has open. Durable. Gives the number of rows.
    std::int64_t copy_to(std::string_view path, const Where& where = {}, FileFormat format = {}) const;
    /// Removes the deleted rows for good, and the memo space that nothing uses.
    void pack();
    /// Removes all rows.
    void clear();
    /// Makes these rows of the source, as `append_all` takes them, the only ones. The source may be this
    /// cursor.
    void refill(const Cursor& source, const Where& where = {}, LongText long_text = LongText::fail);
    /// Gives the table these fields. Each takes the values of the old field of its name, or of the one that
    /// `old_names` gives for it, converted to its type. Tags on a field that goes are dropped.
    void restructure(const Fields& fields, const std::map<std::string, std::string>& old_names = {},
                     LongText long_text = LongText::fail);
    void add_field(const Field& field);
    void change_field(const Field& field, LongText long_text = LongText::fail);
    void rename_field(std::string_view from, std::string_view to);
    void drop_field(std::string_view name);

    /// Returns once what was written is on the disk. Closing an alias and ending a transaction do the same.
    void sync();

    // Views and server cursors.

    /// Fetches the rows anew and drops what is buffered.
    void requery();
    /// Puts values that were just read from the origin into the current row, without writing them back.
    void accept_fetched(const Values& values);

private:
    friend class Batch;
    friend class Copies;
    friend class Integrity;
    friend class Rows;
    friend class Scan;
    friend class Session;
    friend class Snapshot;

    struct Change;
    using Edit = std::function<void(Record&, std::vector<bool>& assigned)>;

    void stand_on(const Row& row) { static_cast<Row&>(*this) = row; }
    bool stand_on_next(Scan& scan);
    void leave_row();
    /// After the table was rewritten, rolled back or given other tags.
    void resume();
    RecordNumber stored_number(RecordNumber record) const;
    bool is_row_buffered() const;
    /// Whether the rules of its relations may carry a write over to other tables.
    bool cascades();

    void edit_row(const Edit& edit);
    void append_row(const Edit& edit);
    void buffer(std::unique_ptr<Change> change);
    void commit_changes(const std::vector<Change*>& changes, Conflicts conflicts);
    std::vector<Record> write(const std::vector<Change*>& changes, Conflicts conflicts);
    void write_to_origin(const std::vector<Change*>& changes, Conflicts conflicts);
    Record write_row(const Change& change, Conflicts conflicts);
    void forget(RecordNumber record);

    Schema schema_of_copy(FileFormat format) const;
    void prepare_structure_change();
    void rewrite(const Schema& schema, const std::vector<Tag>& tags, const std::function<void(Table&)>& fill);
    /// `memory`, when given, holds what is read, and is kept for the next copy.
    std::int64_t copy_rows(const Where& where, Table& target, const RowMapper& mapper,
                           std::string* memory = nullptr) const;
    void continue_counting(Table& target, const RowMapper& mapper) const;
    std::string name_in_container() const;

    Session& session_;
    std::shared_ptr<Table> table_;
    std::shared_ptr<Container> container_;
    std::unique_ptr<Origin> origin_;
    std::unique_ptr<Integrity> integrity_;
    std::string alias_;

    std::string order_;
    std::shared_ptr<std::vector<std::uint32_t>> sorted_;
    std::string filter_text_;
    std::shared_ptr<RowExpression> filter_;

    Buffering buffering_ = Buffering::none;
    std::map<RecordNumber, std::unique_ptr<Change>> changes_;
    /// The stored numbers of the rows that were appended as -1, -2, ...; 0 for those not committed.
    std::vector<std::uint32_t> appended_;
};

/// The range that `Cursor::rows` gives.
class Rows : Pinned {
public:
    struct End {};
    struct Iterator {
        Rows& rows;

        const Row& operator*() const { return rows.cursor_; }
        void operator++() { rows.advance(); }
        bool operator!=(End) const { return !rows.cursor_.at_end(); }
    };

    Rows(Cursor& cursor, Where where);
    ~Rows();

    Iterator begin();
    End end() const { return {}; }

private:
    void advance();

    Cursor& cursor_;
    Where where_;
    std::unique_ptr<Scan> scan_;
};

/// Brings a cursor back to its current row at the end of the scope. The cursor must stay open.
class [[nodiscard]] PositionGuard : Pinned {
public:
    explicit PositionGuard(Cursor& cursor) : cursor_(cursor), record_(cursor.record()) {}
    ~PositionGuard() {
        attempt([this] { record_ == 0 ? cursor_.go_to_end() : cursor_.go_or_top(record_); });
    }

private:
    Cursor& cursor_;
    RecordNumber record_;
};

}  // namespace virmo::db
