#pragma once

#include "frame/opendbf.h"
#include "frame/startapp.h"
#include "support/workstation.h"

namespace virmo::test {

/// A company as the company list knows it.
struct Company {
    std::string key = "FIRMA";
    /// "P" double-entry, "J" single-entry.
    std::string kind = "P";
};

/// A workstation whose program has constructed its application object. Its machine facts are made up: the
/// temporary directory is `C:\TEMP` and the system directory `C:\WINDOWS\SYSTEM32`.
struct AppWorkstation : Workstation {
    /// What is done to the runtime before the application object is made.
    using Preparation = std::function<void(Workstation&)>;

    AppWorkstation(const Drives& drives, std::string program, const std::string& computer,
                   const Preparation& prepare = {}, const std::optional<Company>& company = {});

    /// Does what the log-in of user "jana" to the accounting application does, without its forms and without
    /// a session record: the company's directory is current, its settings and those of the application are
    /// declared, the code widths are measured, deleted rows are hidden and no table is open.
    void enter(const Company& company = {});

    /// The table, unbuffered: for a test to fill or to look at.
    db::Cursor& open(std::string_view alias) {
        return frame::require_dbf(runtime, alias, {.buffering = db::Buffering::none});
    }

    frame::startapp oapp;
    expr::Variables& variables = runtime.variables;
};

/// The installation directory `C:\VIRMO` on scratch drives. Link `virmo::installation` (USES installation).
///
///     test::Installation installation;
///     test::AppWorkstation pc = installation.at_company();
class Installation {
public:
    explicit Installation(Scratch::Place place = Scratch::Place::memory);

    /// A program that has started in the installation directory. The computers are "PC1", "PC2" and so on.
    AppWorkstation workstation(std::string program = "UCTO", const AppWorkstation::Preparation& prepare = {});
    /// The same after it has entered the company, which is laid down first unless it is there.
    AppWorkstation at_company(const Company& company = {}, std::string program = "UCTO");

    /// Makes the company's directory with all its databases, as a new company has them, and lists it.
    void add_company(const Company& company = {});

    /// The machine's own path of something in the installation directory: "FIRMA/doklady.dbf".
    std::string operator/(const std::string& relative) const { return drives / ("c/VIRMO/" + relative); }

    Drives drives;

private:
    std::string next_computer() { return "PC" + std::to_string(++computers_); }

    int computers_ = 0;
};

}  // namespace virmo::test
