#pragma once

#include <string>
#include <vector>

namespace virmo::odbc {

/// The names of the ODBC drivers that this machine has registered; none when the list cannot be read.
std::vector<std::string> installed_drivers();

/// The best installed driver for SQL Server; "SQL Server" when none of the better ones is there.
std::string best_driver(const std::vector<std::string>& installed = installed_drivers());

}  // namespace virmo::odbc
