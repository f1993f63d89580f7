#pragma once

#include <map>
#include <set>

#include "support/sql_server/driver/database.h"
#include "support/sql_server/layout.h"

namespace virmo::test::server {

/// The server's side of one connection. Each database is a file in the server's directory.
class Session : Pinned {
public:
    explicit Session(std::string_view connection_string);

    /// Logs a batch and lets the faults strike it. True when the connection is to break in the fetch.
    bool receive(const std::string& sql, std::span<const Value> parameters);
    Answer run(const Tokens& statement, std::span<const Value> parameters);

    void set_autocommit(bool on);
    void end_transaction(bool keep);
    [[noreturn]] void break_link();
    /// Throws when the link is broken.
    Database& database();

private:
    Answer dispatch(TokenReader& tokens, std::span<const Value> parameters);
    Answer execute(TokenReader& tokens, std::span<const Value> parameters);
    void use(const std::string& name);
    void create_database(const std::string& name);
    std::string schema_of(const std::string& name);
    std::string file_of(const std::string& name) const;
    void require(const std::string& name) const;

    std::string directory_;
    std::string current_;
    std::unique_ptr<Database> database_;
    std::set<std::string> attached_;
    std::map<std::string, int> struck_;
    bool autocommit_ = true;
};

}  // namespace virmo::test::server
