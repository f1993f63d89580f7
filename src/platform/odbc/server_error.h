#pragma once

#include <string>

#include "platform/base/error.h"

namespace virmo::odbc {

/// Error 1526: what a server, a driver or the driver manager reported. It never holds a password, a
/// parameter of ours or the text of the statement.
class ServerError : public Error {
public:
    ServerError(std::string state, const std::string& text)
        : Error(Errc::connection, fmt::format("Connectivity error {}: {}", state, text)),
          state_(std::move(state)) {}

    /// The five characters of the SQLSTATE: "23000" for a duplicate key, "42S02" for a missing table.
    const std::string& state() const { return state_; }
    /// The server did not answer, so nothing is known about the statement's tables or rows.
    bool is_connection_lost() const { return state_.starts_with("08") || state_.starts_with("HYT"); }

private:
    std::string state_;
};

inline bool is_lost_connection(const Error& error) {
    const auto* reported = dynamic_cast<const ServerError*>(&error);
    return reported != nullptr && reported->is_connection_lost();
}

/// Runs one step that the server may refuse. False when it did; a lost connection is thrown on.
template <typename Step>
bool accepted(Step&& step) {
    try {
        step();
        return true;
    } catch (const ServerError& error) {
        if (error.is_connection_lost()) throw;
        return false;
    }
}

}  // namespace virmo::odbc
