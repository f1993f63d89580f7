#pragma once

#include <string>
#include <vector>

#include "platform/odbc/connection.h"
#include "support/scratch.h"

namespace virmo::test {

/// A SQL Server for one test, reached through the driver manager as "SQL Server", also by programs that the
/// test starts. It is simulated (`driver/translator.h` says which T-SQL it knows), unless the variable
/// VIRMO_TEST_SQL_SERVER holds the connection string of a real one.
class SqlServer : Pinned {
public:
    SqlServer();
    /// Drops the databases that `login` and `create_database` were asked for.
    ~SqlServer();

    static bool is_simulated();

    /// For a database of the test's, which need not exist yet; without one, for the server itself.
    odbc::Login login(const std::string& database = {});
    /// A new database, and a connection to it that lives as long as the server.
    odbc::Connection& create_database(const std::string& database);
    /// A connection that lives as long as the server, to a database that exists.
    odbc::Connection& connect(const std::string& database);

    // Only a simulated server does the rest: see NEEDS_SIMULATED_SERVER. A fault strikes every statement
    // whose line in `statements` holds `text`, once a connection has run `spared` of them.

    void refuse(const std::string& text, int spared = 0);
    /// The connection breaks, and what it had not committed is rolled back.
    void drop_connection_at(const std::string& text, int spared = 0);
    /// The statement runs, and the connection breaks after the first block of its rows.
    void drop_connection_in_fetch(const std::string& text, int spared = 0);
    void clear_faults();

    /// What was sent since the last call: each statement's text, " --" and a blank before each parameter.
    std::vector<std::string> statements();
    /// The backups that `sqlzaloha` finished: the directory, a tab and the database.
    std::vector<std::string> backups() const;

private:
    void add_fault(char kind, const std::string& text, int spared);

    Scratch directory_;
    odbc::Login login_;
    std::vector<std::string> databases_;
    std::vector<std::unique_ptr<odbc::Connection>> connections_;
};

}  // namespace virmo::test

/// Begins a test that makes the server fail or looks inside it.
#define NEEDS_SIMULATED_SERVER() \
    if (!::virmo::test::SqlServer::is_simulated()) GTEST_SKIP() << "A real server takes no orders to fail"
