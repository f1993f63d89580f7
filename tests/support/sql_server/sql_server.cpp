/*
 * Gives a test its SQL Server: a simulated one, which is a scratch directory, or a real one that
 * an environment variable names. With the simulation, the test talks through text files in that
 * directory: it writes faults there and reads back the statements and the finished backups. Named
 * databases pass through `login`, which lists them so that the destructor can drop them from a
 * real server.
 */
#include "support/sql_server/sql_server.h"

#include <algorithm>
#include <cstdlib>

#include "support/sql_server/layout.h"

namespace virmo::test {
namespace {

const char* real_server() {
    return std::getenv("VIRMO_TEST_SQL_SERVER");
}

// The driver manager reads the variable only once, perhaps before the first test that wants a server.
[[maybe_unused]] const bool driver_is_registered =
    SqlServer::is_simulated() && setenv("ODBCSYSINI", VIRMO_ODBC_SETTINGS, 1) == 0;

// Needs the variable to be set: a null pointer must not become the string view that
// `connection_keys` takes.
odbc::Login real_login() {
    auto keys = server::connection_keys(real_server());
    return {.driver = keys["driver"], .server = keys["server"], .user = keys["uid"], .password = keys["pwd"]};
}

}  // namespace

SqlServer::SqlServer() {
    login_ = is_simulated()
                 ? odbc::Login{.server = directory_.path(), .user = "virmo", .password = "ta;j}né={"}
                 : real_login();
    // For a real server the file stays empty, so its password is not copied to disk.
    write_file(directory_.path() + server::login_file, is_simulated() ? "virmo\n" + login_.password : "");
    for (const char* file : {server::log_file, server::faults_file, server::backups_file}) {
        write_file(directory_.path() + file, "");
    }
}

SqlServer::~SqlServer() {
    if (is_simulated()) return;

    connections_.clear();
    for (const std::string& database : databases_) {
        attempt([&] {
            // Each database has its own attempt and connection, as a name may be listed without
            // its database ever having been created.
            odbc::Connection(login_).execute(
                fmt::format("ALTER DATABASE {0} SET SINGLE_USER WITH ROLLBACK IMMEDIATE; DROP DATABASE {0}",
                            odbc::identifier(database)));
        });
    }
}

bool SqlServer::is_simulated() {
    return real_server() == nullptr;
}

odbc::Login SqlServer::login(const std::string& database) {
    // A listed name skips the check, so `connect` can log in to a database that `create_database`
    // has just made.
    if (!database.empty() && std::count(databases_.begin(), databases_.end(), database) == 0) {
        // What the test did not make itself must never be dropped after it.
        if (!is_simulated() && !odbc::Connection(login_).scalar("SELECT DB_ID(?)", {database}).is_null()) {
            fail(Errc::file_exists, "The server has a database {} of its own", database);
        }
        databases_.push_back(database);
    }
    odbc::Login login = login_;
    login.database = database;
    return login;
}

odbc::Connection& SqlServer::create_database(const std::string& database) {
    // Called for its check and its listing, and before the creation: afterwards DB_ID would find
    // the new database and the name would be refused.
    login(database);
    odbc::Connection(login_).create_database(database);
    return connect(database);
}

odbc::Connection& SqlServer::connect(const std::string& database) {
    // The vector holds pointers, so references given out earlier stay valid when it grows.
    return *connections_.emplace_back(std::make_unique<odbc::Connection>(login(database)));
}

void SqlServer::refuse(const std::string& text, int spared) {
    add_fault(static_cast<char>(server::Fault::refuse), text, spared);
}

void SqlServer::drop_connection_at(const std::string& text, int spared) {
    add_fault(static_cast<char>(server::Fault::drop), text, spared);
}

void SqlServer::drop_connection_in_fetch(const std::string& text, int spared) {
    add_fault(static_cast<char>(server::Fault::drop_in_fetch), text, spared);
}

void SqlServer::add_fault(char kind, const std::string& text, int spared) {
    const std::string path = directory_.path() + server::faults_file;
    // Earlier faults are kept and the new one goes last: `refuse("INSERT", 2)` adds r, 2 and
    // INSERT between tabs. A line break in the text would split the entry.
    write_file(path, read_file(path) + fmt::format("{}\t{}\t{}\n", kind, spared, text));
}

void SqlServer::clear_faults() {
    write_file(directory_.path() + server::faults_file, "");
}

std::vector<std::string> SqlServer::statements() {
    const std::string path = directory_.path() + server::log_file;
    std::vector<std::string> lines = text::lines(read_file(path));
    // Emptied so that the next call returns only later statements; `backups` leaves its file as it
    // is.
    write_file(path, "");
    return lines;
}

std::vector<std::string> SqlServer::backups() const {
    return text::lines(read_file(directory_.path() + server::backups_file));
}

}  // namespace virmo::test
