#pragma once

#include "support/installation/installation.h"
#include "support/sql_server/sql_server.h"

namespace virmo::test {

/// A company of the installation whose data live on SQL Server: a database with the tables of a new company,
/// an empty directory and a row in the company list. Link `virmo::server_company`.
///
///     test::ServerCompany company(installation);
///     test::AppWorkstation pc = installation.workstation();
///     company.enter(pc);
class ServerCompany {
public:
    /// Only the tables of the modules with these letters are made; all without any.
    explicit ServerCompany(Installation& installation, Company company = {}, std::string_view modules = "U");

    /// As `AppWorkstation::enter`, with the two connections of the log-in.
    void enter(AppWorkstation& pc);

    /// The rows of a query as `lines_of` gives them.
    std::vector<std::string> lines(const std::string& select);

    SqlServer server;
    const Company company;
    /// The test's own connection: a colleague.
    odbc::Connection& database = server.create_database(company.key);

private:
    Workstation administrator_;
    int handle_;
};

}  // namespace virmo::test
