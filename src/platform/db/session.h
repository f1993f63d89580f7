#pragma once

#include <map>

#include "platform/db/container.h"
#include "platform/db/cursor.h"
#include "platform/expr/environment.h"
#include "platform/host/files.h"

namespace virmo::db {

enum class Sharing { shared, exclusive };

/// What tables need of their workstation.
struct Storage {
    host::Files& files;
    const host::Clock& clock;
    /// How long a write waits for the writers elsewhere before it fails with `file_locked`.
    host::Milliseconds patience{30'000};
};

/// A reading of a table that goes on beyond the scope that began it (`Session::open`), and keeps the table
/// meanwhile.
class LastingReading : Pinned {
public:
    LastingReading() = default;
    ~LastingReading() { end(); }

    void begin(std::shared_ptr<Table> table);
    void end();

private:
    std::shared_ptr<Table> table_;
};

/// A data session: open cursors under their aliases, the current work area, the open containers. Toward locks
/// and exclusive use, another session is another user, also in the same process.
///
/// A cursor under an alias is the session's, and a reference to it holds until the alias is closed. A private
/// cursor is the caller's, is seen by no expression, and must not outlive the session. Opening selects
/// nothing.
class Session : Pinned {
public:
    Session(host::Files& files, expr::Environment& environment, int number = 1);
    ~Session();

    int number() const { return number_; }
    expr::Environment& environment() const { return environment_; }

    Storage storage;
    bool hide_deleted = false;

    // Cursors under aliases. `name` is a table or view of the current container, or else a path, which is
    // looked for along the search path, with ".dbf" when it has no extension. The alias is by default the
    // file's name.

    /// Throws `file_not_found`, `access_denied` when use elsewhere forbids it, or `alias_in_use`.
    Cursor& open(std::string_view name, Sharing sharing = Sharing::shared, std::string_view alias = {});
    /// The same for a table file that the caller has just found (`Files::find_place`).
    Cursor& open(const host::Place& table, Sharing sharing, std::string_view alias = {});
    /// The same, and where the look that opened a free table read it whole, that look goes on in `look`: what
    /// the caller reads of the table before it lets `look` go needs no look of its own, while writers
    /// elsewhere wait for it.
    Cursor& open(const host::Place& table, Sharing sharing, std::string_view alias, LastingReading& look);
    /// The open alias of that name, or else the table, opened shared.
    Cursor& use(std::string_view name);
    /// An empty in-memory cursor, in place of whatever had the alias.
    Cursor& create_cursor(std::string_view alias, const Fields& fields);
    /// Gives a private cursor an alias, in place of whatever had it.
    Cursor& adopt(std::string_view alias, std::unique_ptr<Cursor> cursor);

    /// Null when the alias is not in use.
    Cursor* find(std::string_view alias) const;
    /// Throws `unknown_alias`.
    Cursor& operator[](std::string_view alias) const;
    std::vector<std::string> aliases() const;

    /// Commits a row buffer and syncs; an alias that is not in use is no error. When that fails, or rows wait
    /// in a table buffer (`uncommitted_changes`), the cursor stays open.
    void close(std::string_view alias);
    /// Closes every alias whatever happens, dropping table buffers; then throws the first failure.
    void close_tables();
    /// The tables, then the containers.
    void close_all();

    /// The cursor of the current work area; null when that is empty.
    Cursor* current() const { return find(current_alias_); }
    const std::string& current_alias() const { return current_alias_; }
    Cursor& select(std::string_view alias);
    void select_none() { current_alias_.clear(); }

    // Private cursors.

    std::unique_ptr<Cursor> open_private(std::string_view name, Sharing sharing = Sharing::shared);
    /// An empty in-memory cursor.
    std::unique_ptr<Cursor> make_cursor(const Fields& fields);
    /// An in-memory copy of these rows of the source.
    std::unique_ptr<Cursor> make_copy(const Cursor& source, const Where& where = {});
    /// A view or server cursor with the rows that the origin delivers.
    std::unique_ptr<Cursor> make_cursor(const Fields& fields, std::unique_ptr<Origin> origin);
    /// A new, empty free table in exclusive use, in place of one of that name that nobody has open.
    std::unique_ptr<Cursor> create_table(std::string_view path, const Fields& fields, FileFormat format = {});
    /// The same as a table of a container, with long field names.
    std::unique_ptr<Cursor> create_table(std::string_view path, const Fields& fields, Container& container);

    // Table files.

    /// Whether `open` would find something of that name.
    bool can_find(std::string_view name) const;
    /// Makes an empty free table unless the file exists. Safe when several workstations do so at once.
    void ensure_table(std::string_view path, const Fields& fields);
    /// Deletes a table that nobody has open, with its memo file and index. False when there was none.
    bool remove_table(std::string_view path);
    /// Cuts the table's link to its container, which need not exist. Long field names are lost.
    void free_table(std::string_view path);
    /// Records in the header of a table that nobody has open which code page its texts are in.
    void mark_code_page(std::string_view path, int code_page);

    // Containers. Opening or creating one makes it the current one. ".dbc" is added to a name without
    // extension.

    Container& open_container(std::string_view path, Sharing sharing = Sharing::shared);
    /// Throws `file_exists`.
    Container& create_container(std::string_view path);
    /// The open container of that name or path; null when there is none.
    Container* find_container(std::string_view name) const;
    Container* current_container() const { return current_container_; }
    void set_current_container(Container* container) { current_container_ = container; }
    /// With the aliases on its tables.
    void close_container(Container& container);

    /// The value of an expression over the current work area, the aliases and the variables.
    Value evaluate(std::string_view expression);

private:
    friend class Batch;
    friend class Cursor;
    friend class Integrity;
    friend class Transaction;

    /// The table file that `open` takes: when listed by the current container, also one that is missing.
    std::optional<host::Place> locate(std::string_view name) const;
    std::string new_table_path(std::string_view path) const;
    /// The alias that `open` gives a table of that path, unless one is given; fails when it is taken.
    std::string free_alias(std::string_view alias, std::string_view path) const;
    std::unique_ptr<Cursor> open_table(const host::Place& file, Sharing sharing,
                                       LastingReading* look = nullptr);
    /// `first` is given the table as by `Table::open`, also one that the session has open already, which it
    /// reads on its own.
    std::shared_ptr<Table> shared_table(const host::Place& file, Sharing sharing,
                                        const std::function<void(const std::shared_ptr<Table>&)>& first = {});
    /// Once a table is opened, and again once it is rebuilt.
    void note_files_of(const std::shared_ptr<Table>& table);
    std::shared_ptr<Container> shared_container(const std::string& path, Sharing sharing);
    std::shared_ptr<Container> container_of(Table& table);
    /// Has a container table join the transaction, if there is one.
    void enlist(const Cursor& cursor);
    void resume_cursors_of(const Table& table);

    expr::Environment& environment_;
    int number_;

    std::vector<Cursor*> cursors_;
    /// By the identity of their data files.
    std::map<host::FileId, std::weak_ptr<Table>> tables_;
    std::size_t tables_after_purge_ = 16;
    std::vector<std::weak_ptr<Container>> containers_;
    std::vector<std::shared_ptr<Container>> open_containers_;
    Container* current_container_ = nullptr;
    text::NameMap<std::unique_ptr<Cursor>> aliases_;
    std::string current_alias_;
    int views_being_opened_ = 0;

    int transaction_depth_ = 0;
    bool transaction_failed_ = false;
    std::vector<std::shared_ptr<Table>> enlisted_;
};

/// Brings back the current work area at the end of the scope.
class [[nodiscard]] AreaGuard : Pinned {
public:
    explicit AreaGuard(Session& session) : session_(session), alias_(session.current_alias()) {}
    ~AreaGuard() {
        session_.select_none();
        if (session_.find(alias_) != nullptr) session_.select(alias_);
    }

private:
    Session& session_;
    std::string alias_;
};

}  // namespace virmo::db
