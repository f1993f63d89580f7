#pragma once

#include <memory>
#include <optional>

#include "platform/base/guards.h"
#include "support/sql_server/driver/types.h"

namespace virmo::test::server {

struct ResultColumn {
    std::string name;
    ColumnType type;
    bool nullable = true;
    bool identity = false;
};

/// What one statement gave.
struct Answer {
    std::vector<ResultColumn> columns;
    std::vector<std::vector<Value>> rows;
    long changed = -1;
};

/// A connection to one of SQLite's files, whose errors are `Refusal`s with the server's states.
class Database : Pinned {
public:
    explicit Database(const std::string& path);
    ~Database() { sqlite3_close(handle_); }

    Answer run(const std::string& sql, std::span<const Value> parameters = {});
    bool in_transaction() const { return sqlite3_get_autocommit(handle_) == 0; }

private:
    std::optional<ResultColumn> describe_stored(sqlite3_stmt* statement, int column) const;
    [[noreturn]] void refuse() const;

    sqlite3* handle_ = nullptr;
};

}  // namespace virmo::test::server
