#include "platform/odbc/connections.h"

namespace virmo::odbc {

int Connections::open(const Login& login) {
    auto connection = std::make_unique<Connection>(login);
    open_.emplace(++last_handle_, std::move(connection));
    return last_handle_;
}

Connection& Connections::at(int handle) const {
    const auto found = open_.find(handle);
    if (found == open_.end()) throw ServerError("08003", fmt::format("Connection {} is not open", handle));
    return *found->second;
}

}  // namespace virmo::odbc
