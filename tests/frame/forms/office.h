#pragma once

#include <gmock/gmock.h>

#include "frame/company_list.h"
#include "frame/forms/forms.h"
#include "frame/users.h"
#include "support/installation/installation.h"
#include "support/qt/desk.h"

namespace virmo::test {

/// An installation with one company and three users, and a program with windows that has just started in it.
/// Jana and Peter may use the accounting, Jana also the administration, and Mária only the payroll.
struct Office : testing::Test, WithQt {
    explicit Office(const std::string& program = "MIRT") : pc(installation.workstation(program)) {
        installation.add_company();
        frame::nacitajuser(runtime, true);
        add_user("jana", "Jana Nováková", "tajné", "UA");
        add_user("peter", "Peter Malý", "", "N");
        add_user("maria", "Mária Veľká", "mzdy", "M");
        frame::zapisuser(runtime, true);
        pc.session.close_all();
        frame::register_forms(runtime, true);
    }

    void add_user(const char* login, const char* name, const char* password, const char* access) {
        pc.session["login"].append(
            {{"username", login}, {"meno", name}, {"heslo", password}, {"pristup", access}});
    }

    void change_company(const db::Values& values) {
        db::Cursor& list = frame::nacitajzoznam(runtime);
        list.top();
        list.set(values);
        frame::zapiszoznam(runtime);
    }

    static void sign_in(QWidget& form, const std::string& name, const std::string& password) {
        type(field(form, "Meno"), name);
        type(field(form, "Heslo"), password);
        screenshot(form, "e_login");
        press(form, Qt::Key_Return);
    }

    bool log_in(const std::string& name = "jana", const std::string& password = "tajné") {
        in_next_window([=](QWidget& form) {
            sign_in(form, name, password);
            if (form.isVisible()) press(form, Qt::Key_Escape);
        });
        return oapp.login();
    }

    Installation installation;
    AppWorkstation pc;
    runtime::Runtime& runtime = pc.runtime;
    frame::startapp& oapp = pc.oapp;
    gui::MainWindow window{runtime};
};

}  // namespace virmo::test
