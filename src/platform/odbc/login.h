#pragma once

#include <string>

namespace virmo::odbc {

/// Where and as whom to connect.
struct Login {
    std::string driver = "SQL Server";
    std::string server;
    /// Empty for the login's default database.
    std::string database;
    std::string user;
    std::string password;
    /// By the workstation's own credentials, in place of `user` and `password`.
    bool trusted = false;

    /// No value can add a key of its own; one that would is a `ServerError`.
    /// The result holds the password: never show or log it.
    std::string connection_string() const;
};

}  // namespace virmo::odbc
