#pragma once

#include "frame/startapp.h"

namespace virmo::frame {

/// The rules of the log-in form: who may use the application and which company, and what the application
/// object is told about them. The lists are read once, and no table stays open.
class Admission {
public:
    /// Gives the application object the type letter and the database that `e_zozapl` has for the application,
    /// unless the program has set them. The administration program's letter is "A". Throws `unknown_name`
    /// when there is no letter, because nobody's access could be checked.
    Admission(startapp& app, std::string_view application, bool lencrypt);

    const std::vector<db::Row>& companies() const { return companies_; }
    /// Null when the list has no such company.
    const db::Row* company(std::string_view key) const;
    /// Null unless that user may use the application and has that password. Case does not count in the name.
    const db::Row* identify(std::string_view name, std::string_view password) const;

    /// A company is everyone's unless its `uzivatelia` lists log-in names or full names, separated by commas.
    static bool may_enter(const db::Row& user, const db::Row& company);

    void take_user(const db::Row& user);
    /// Makes it the current company and records the session. False, after a message, when its data cannot be
    /// reached.
    bool enter(const db::Row& company);

private:
    void take_module(std::string_view application);
    bool connect(const db::Row& company);

    startapp& app_;
    runtime::Runtime& runtime_;
    std::vector<db::Row> users_;
    std::vector<db::Row> companies_;
};

}  // namespace virmo::frame
