#include "platform/odbc/login.h"

#include "platform/base/error.h"
#include "platform/base/text.h"

namespace virmo::odbc {
namespace {

std::string escaped(const std::string& value) {
    if (value.find('\0') != std::string::npos) {
        fail(Errc::invalid_argument, "A NUL character cannot be part of a connection string");
    }
    const bool is_plain = value.find_first_of(";{}") == std::string::npos && text::trim_view(value) == value;
    return is_plain ? value : '{' + text::replace_all(value, "}", "}}") + '}';
}

}  // namespace

std::string Login::connection_string() const {
    std::string keys = "Driver=" + escaped(driver) + "; Server=" + escaped(server);
    keys += trusted ? ";Trusted_Connection=Yes" : ";uid=" + escaped(user) + ";pwd=" + escaped(password);
    if (!database.empty()) keys += ";Database=" + escaped(database);
    return keys;
}

}  // namespace virmo::odbc
