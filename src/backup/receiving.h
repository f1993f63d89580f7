#pragma once

#include "backup/zalohy.h"

/// What the restore, the append and the merge of a table share.
namespace virmo::backup {

/// The path of a table's copy in the set that is being read; nothing when the set has none. A DOS terminal
/// may send it under a name of its own.
std::optional<std::string> find_copy(const zalohy& engine, std::string_view name);

/// Calls the hook `table_append_before`, unless the pass over the tables has called it for all of them.
void announce_copy(zalohy& engine, std::string_view name);

/// The live table that takes a copy's rows, opened anew for the scope. One that is missing is made first,
/// with the copy's fields. One on SQL Server keeps all changes in its buffer until they are committed.
class LiveTable : Pinned {
public:
    LiveTable(runtime::Runtime& runtime, const std::string& alias, const std::string& copy,
              db::Sharing sharing);
    ~LiveTable();

    db::Cursor& operator*() const { return *cursor_; }
    db::Cursor* operator->() const { return cursor_; }
    /// Returns once the changes are on the disk.
    void close();

private:
    db::Session& session_;
    db::AreaGuard area_;
    std::string alias_;
    db::Cursor* cursor_;
};

/// The tree key is the field `key` in a local table and `key_` on SQL Server. For a copy that was made on the
/// other side, gives its rows under the name that the live table has; otherwise null.
std::unique_ptr<db::Cursor> with_tree_key_of(const db::Cursor& live, const db::Cursor& copy);

/// Whether the current row of `datalist` wants new row keys for the rows that come in.
bool wants_row_keys(const db::Session& session);

/// Numbers the incoming rows in their field `primkey`, on from the highest that the live table ever held.
void give_row_keys(db::Cursor& incoming, const db::Cursor& live);

}  // namespace virmo::backup
