#pragma once

#include "platform/odbc/connections.h"
#include "platform/odbc/statement.h"
#include "platform/runtime/runtime.h"

namespace virmo::suite {

/// What fills a server cursor, and where its changes go.
struct ServerQuery {
    int handle = 0;
    std::string table;
    std::string select;
    odbc::Tuple parameters;
};

/// A private, updatable cursor with the rows of the query. 1 January 1900 is the empty date in it. Failures
/// of the server are `odbc::ServerError`s, here and at every commit.
std::unique_ptr<db::Cursor> open_server_cursor(runtime::Runtime& runtime, ServerQuery query);

/// The server's side of such a cursor.
///
/// 1. A row is found again by the table's identity column or primary key. When the query did not fetch that,
///    all its short columns stand for the key, and one row at most is changed.
/// 2. Someone else's change shows in the row's version or, without one, in the columns that are assigned.
/// 3. A row that was written is read back, so that its version never vouches for values it does not have.
/// 4. The rows of one commit are written in one transaction.
class ServerOrigin final : public db::Origin {
public:
    /// Runs the query, whose rows the first `fetch` then takes.
    ServerOrigin(odbc::Connections& connections, ServerQuery query);

    const db::Fields& fields() const { return fields_; }
    /// What the server holds for this row now; nothing when the row is gone or has no key.
    db::Values read_again(const db::Row& row);

    db::CursorKind kind() const override { return db::CursorKind::server; }
    void fetch(const Sink& sink) override;
    void write_back(std::span<db::RowChange> changes, bool force) override;

private:
    /// Positions among the cursor's fields.
    using Positions = std::vector<std::size_t>;

    /// The part of the query's columns that is the table's own, learnt at the first write.
    struct Layout {
        Positions stored;
        Positions writable;
        Positions key;
        bool key_is_unique = false;
        std::optional<std::size_t> identity;
        std::optional<std::size_t> version;
    };

    odbc::Connection& server() const { return connections_.at(query_.handle); }
    bool is_version(std::size_t position) const {
        return columns_[position].type == odbc::SqlType::row_version;
    }
    void start_query();
    const Layout& layout();
    Layout learn_layout() const;

    void write(db::RowChange& change, bool force);
    void insert(db::RowChange& change);
    void update(db::RowChange& change, bool force);
    void erase(const db::Row& row, bool force);
    [[noreturn]] void conflict() const;

    std::vector<std::string> names(const Positions& positions) const;
    std::string matching(const db::Row& row, const Positions& positions, odbc::Tuple& parameters) const;
    std::string unchanged(const db::Row& row, const Positions& watched, bool force, odbc::Tuple& parameters);
    std::string select_stored();
    db::Values stored_values(const odbc::Result& result);
    Value as_held(std::size_t position, Value fetched) const;

    odbc::Connections& connections_;
    ServerQuery query_;
    std::unique_ptr<odbc::Statement> running_;
    std::vector<odbc::Column> columns_;
    db::Fields fields_;
    std::optional<Layout> layout_;
};

}  // namespace virmo::suite
