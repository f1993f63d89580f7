#include "platform/odbc/login.h"

#include "platform/base/text.h"
#include "platform/odbc/server_error.h"

namespace virmo::odbc {
namespace {

/// The server's own drivers read "}}" inside braces as one brace. Debian's reads everything up to the first
/// "};" as it stands, so it can be given no value that holds those two.
bool reads_doubled_braces(std::string_view driver) {
    return driver.starts_with("ODBC Driver") || text::contains(driver, "Native Client");
}

std::string escaped(const std::string& value, bool doubles_braces) {
    if (value.find('\0') != std::string::npos || (!doubles_braces && text::contains(value, "};"))) {
        throw ServerError("HY024", "A name or password holds characters that this driver cannot be given");
    }
    if (value.find_first_of(";{}") == std::string::npos && text::trim_view(value) == value) return value;
    return '{' + (doubles_braces ? text::replace_all(value, "}", "}}") : value) + '}';
}

}  // namespace

std::string Login::connection_string() const {
    const auto safe = [this](const std::string& value) {
        return escaped(value, reads_doubled_braces(driver));
    };
    std::string keys = "Driver=" + safe(driver) + "; Server=" + safe(server);
    keys += trusted ? ";Trusted_Connection=Yes" : ";uid=" + safe(user) + ";pwd=" + safe(password);
    if (!database.empty()) keys += ";Database=" + safe(database);
    return keys.ends_with('}') ? keys + ';' : keys;
}

}  // namespace virmo::odbc
