#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/guards.h"
#include "platform/odbc/column.h"
#include "platform/odbc/login.h"
#include "platform/odbc/quoting.h"
#include "platform/odbc/server_error.h"

namespace virmo::odbc {

class Handle;

/// The parameters of a statement, one for each "?", or one row of its result. An empty date goes to the
/// server as 1 January 1900, and that day comes back as it is.
using Tuple = std::vector<Value>;

/// All the rows of a query.
struct Result {
    std::vector<Column> columns;
    std::vector<Tuple> rows;
};

/// An open connection to SQL Server. Whatever the server refuses is thrown as a `ServerError`.
class Connection : Pinned {
public:
    explicit Connection(const Login& login);
    ~Connection();

    /// Runs a statement or a batch to its end. Gives the number of rows that it changed.
    std::int64_t execute(std::string_view sql, const Tuple& parameters = {});
    Result query(std::string_view sql, const Tuple& parameters = {});
    /// The first value of the first row; null when there is no row.
    Value scalar(std::string_view sql, const Tuple& parameters = {});

    /// Makes another database the current one. Throws when there is none of that name.
    void use(std::string_view database);
    void create_database(std::string_view database);

    /// Whether the catalogue holds an object of that name.
    bool has_table(const TableName& table);
    /// Throws when there is no such table.
    std::vector<Column> columns(const TableName& table);
    /// The names of the primary key's columns; none when the table of the current database has no such key.
    std::vector<std::string> primary_key(std::string_view table);

private:
    friend class Statement;
    friend class Transaction;

    std::unique_ptr<Handle> environment_;
    std::unique_ptr<Handle> handle_;
    bool in_transaction_ = false;
    /// An inner transaction ended without its commit, so the outer one must not keep anything.
    bool is_doomed_ = false;
};

/// A transaction on the server, rolled back unless it is committed. One begun inside another on the same
/// connection becomes part of it: its commit keeps nothing yet, and ending without it makes the commit of the
/// outer one a `transaction` error, after which everything is rolled back.
class [[nodiscard]] Transaction : Pinned {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();

    void commit();

private:
    void end(bool keep);

    Connection& connection_;
    bool is_inner_;
    bool open_ = true;
};

}  // namespace virmo::odbc
