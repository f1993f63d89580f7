/*
 * Wraps an SQLite connection and its prepared statements, and turns a failed open, prepare, step
 * or exec into an exception with SQLite's own message. A query starts with run, which binds the
 * parameters and fetches the first row, and goes on with next until that returns false. Statements
 * refer to their Peer and must be destroyed before it, as SQLite does not close a connection that
 * still has statements.
 */
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "platform/base/guards.h"

namespace virmo::bench {

/// An SQLite database that may cache whole tables and sort in memory.
class Peer : Pinned {
public:
    class Statement : Pinned {
    public:
        Statement(Peer& peer, const char* text) : peer_(peer) {
            peer.check(sqlite3_prepare_v2(peer.database_, text, -1, &statement_, nullptr));
        }
        ~Statement() { sqlite3_finalize(statement_); }

        /// Starts it anew. False when it gives no row.
        template <typename... Parameters>
        bool run(const Parameters&... parameters) {
            // SQLite refuses to bind to a statement that is still being stepped, so the reset has
            // to come first.
            sqlite3_reset(statement_);
            // Parameters are numbered from 1, hence the increment before use. Without parameters
            // the fold is empty and the variable unused.
            [[maybe_unused]] int place = 0;
            (bind(++place, parameters), ...);
            return next();
        }
        bool next() { return peer_.check(sqlite3_step(statement_)) == SQLITE_ROW; }
        // Columns count from 0, unlike parameters.
        std::int64_t integer(int column) { return sqlite3_column_int64(statement_, column); }
        /// Ends the reading, which holds a lock.
        void finish() { sqlite3_reset(statement_); }

    private:
        void bind(int place, std::int64_t number) { sqlite3_bind_int64(statement_, place, number); }
        void bind(int place, const std::string& text) {
            // SQLITE_STATIC means that SQLite keeps the pointer and makes no copy, so the string
            // must live until the last row has been read.
            sqlite3_bind_text(statement_, place, text.c_str(), -1, SQLITE_STATIC);
        }

        Peer& peer_;
        sqlite3_stmt* statement_ = nullptr;
    };

    explicit Peer(const std::string& path) {
        check(sqlite3_open(path.c_str(), &database_));
        // A negative cache size is in kibibytes, so this allows about 500 MB.
        execute("PRAGMA cache_size = -500000; PRAGMA temp_store = MEMORY");
    }
    ~Peer() { sqlite3_close(database_); }

    void execute(const char* text) { check(sqlite3_exec(database_, text, nullptr, nullptr, nullptr)); }

private:
    int check(int status) {
        if (status != SQLITE_OK && status != SQLITE_ROW && status != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(database_));
        return status;
    }

    sqlite3* database_ = nullptr;
};

}  // namespace virmo::bench
