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
    /// Who makes the database: the suite's SQL engine alone, or the installer as the administration does.
    enum class Maker { sql_engine, installer };

    /// Only the tables of the modules with these letters are made; all without any. The installer makes
    /// those of every module.
    explicit ServerCompany(Installation& installation, Company company = {}, std::string_view modules = "U",
                           Maker maker = Maker::sql_engine);

    /// As `AppWorkstation::enter`, with the two connections of the log-in.
    void enter(AppWorkstation& pc);

    /// The rows of a query as `lines_of` gives them.
    std::vector<std::string> lines(const std::string& select);

    SqlServer server;
    const Company company;
    /// The test's own connection: a colleague.
    odbc::Connection& database;

private:
    odbc::Connection& make_database(Installation& installation, Maker maker);

    Workstation administrator_;
    int handle_;
};

}  // namespace virmo::test
