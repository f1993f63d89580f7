#pragma once

#include "platform/db/cursor.h"

namespace virmo::db {

/// Makes the session's writes to container tables all or nothing, also when the process is killed. Free
/// tables and cursors take no part. Others read the old rows meanwhile, and wait to write the tables written
/// here. Without `commit` the writes are taken back. One inside another becomes part of the outer one, which
/// cannot commit after the inner one was taken back.
class [[nodiscard]] Transaction : Pinned {
public:
    explicit Transaction(Session& session);
    ~Transaction();

    /// Durable. Buffers that were not committed stay as they are. After a failure everything is taken back.
    void commit();
    void roll_back();

private:
    Session& session_;
    bool open_ = true;
};

/// Gathers the writes to one table, of any kind, and stores them together: all or none, and much faster than
/// one by one. Others read the old rows meanwhile, and wait to write. Without `commit` the writes are taken
/// back, except those that an origin has already taken.
class [[nodiscard]] Batch : Pinned {
public:
    explicit Batch(Cursor& cursor);
    ~Batch();

    /// Commits a row buffer first; a table buffer stays the caller's to commit.
    void commit();

private:
    Cursor& cursor_;
    std::optional<Transaction> with_children_;
    bool open_ = true;
};

/// Holds a shared table still for the scope, which makes a run of lookups several times faster. Writers
/// elsewhere wait, so keep it short.
class [[nodiscard]] Snapshot : Pinned {
public:
    explicit Snapshot(const Cursor& cursor);
    ~Snapshot();

    /// For the engine's own use.
    Table& table() const { return *table_; }

private:
    std::shared_ptr<Table> table_;
};

}  // namespace virmo::db
