/*
 * Prepares the ground for the accounting tests: an installation, a company kept in local tables or
 * on a server, and one workstation pc that has entered it. A suite picks the home through the
 * constructor, as a fixed value or as the test parameter, and ON_BOTH_HOMES runs a suite's tests
 * once per home. Tests act through pc and check through stored, which reads by a route separate
 * from pc's session.
 */
#pragma once

#include <gmock/gmock.h>

#include "support/errors.h"
#include "support/invoice_form.h"
#include "support/server_company/server_company.h"

namespace virmo::accounting {

using Lines = std::vector<std::string>;

enum class Home { local, server };

/// A company, local or on the server, with a workstation in it.
class Books : public testing::Test {
protected:
    explicit Books(Home home = Home::local) {
        if (home == Home::server) {
            company.emplace(installation, test::Company{}, "USH");
        } else {
            installation.add_company();
        }
        // The company has to exist before pc can enter it, so this follows both branches.
        enter(pc);
        pc.runtime.error_handler = [this](const Error& error) { errors.push_back(error.code()); };
    }

    void enter(test::AppWorkstation& workstation) {
        company ? company->enter(workstation) : workstation.enter();
    }

    /// What a colleague would find in the table now.
    Lines stored(const std::string& table, const std::string& fields) {
        if (company)
            return company->lines(fmt::format("SELECT {} FROM {} ORDER BY id_riadok", fields, table));
        test::AppWorkstation colleague = installation.at_company();
        return test::lines_of(colleague.open(table), fields);
    }

    test::Installation installation;
    std::optional<test::ServerCompany> company;
    // Initialised from installation, so it must stay declared after it.
    test::AppWorkstation pc = installation.workstation();
    std::vector<Errc> errors;
};

class ServerBooks : public Books {
protected:
    ServerBooks() : Books(Home::server) {}
};

class AnyBooks : public Books, public testing::WithParamInterface<Home> {
protected:
    AnyBooks() : Books(GetParam()) {}
};

#define ON_BOTH_HOMES(suite)                                                                               \
    INSTANTIATE_TEST_SUITE_P(On, suite, testing::Values(Home::local, Home::server), [](const auto& info) { \
        return info.param == Home::local ? "Tables" : "Server";                                            \
    })

}  // namespace virmo::accounting
