#include "platform/odbc/drivers.h"

#include <odbcinst.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace virmo::odbc {

std::vector<std::string> installed_drivers() {
    // Each name ends with a NUL and an empty name ends the list, so two NULs are kept back.
    std::array<char, 16'384> list{};
    WORD used = 0;
    if (SQLGetInstalledDrivers(list.data(), list.size() - 2, &used) == 0) return {};

    std::vector<std::string> names;
    for (const char* name = list.data(); *name != '\0'; name += names.back().size() + 1) {
        names.emplace_back(name);
    }
    return names;
}

std::string best_driver(const std::vector<std::string>& installed) {
    for (const char* driver : {"ODBC Driver 17 for SQL Server", "SQL Server Native Client 11.0",
                               "SQL Server Native Client 10.0", "SQL Native Client"}) {
        const auto is_it = [driver](const std::string& name) { return name.starts_with(driver); };
        if (std::any_of(installed.begin(), installed.end(), is_it)) return driver;
    }
    return "SQL Server";
}

}  // namespace virmo::odbc
