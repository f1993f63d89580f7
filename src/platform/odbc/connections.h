#pragma once

#include <map>
#include <memory>

#include "platform/odbc/connection.h"

namespace virmo::odbc {

/// A workstation's open connections under the numbers that the suite keeps in `oapp.sqlhndl`, `nsqlhandle`
/// and the like. A number is above 0 and is never given out again.
class Connections : Pinned {
public:
    /// Throws a `ServerError` when the server cannot be reached or refuses the login.
    int open(const Login& login);
    /// Nothing happens for a number that is not open.
    void close(int handle) { open_.erase(handle); }

    /// For a number that is not open, throws the `ServerError` of a lost connection.
    Connection& at(int handle) const;
    bool is_open(int handle) const { return open_.contains(handle); }
    std::size_t size() const { return open_.size(); }

private:
    std::map<int, std::unique_ptr<Connection>> open_;
    int last_handle_ = 0;
};

}  // namespace virmo::odbc
