#pragma once

#include "frame/forms/admission.h"
#include "platform/gui/form.h"
#include "suite/forms/controls.h"

class QFormLayout;

namespace virmo::frame {

/// The log-in form: the user, the password and the company. It is opened with the application's name, sets
/// the variable `koniec` when the user is in, and ends the event loop in which `login` waits.
///
/// With a second argument true it stands guard after a log-off for inactivity: the company stays, and giving
/// up ends the program.
class e_login : public gui::Form {
public:
    e_login(runtime::Runtime& runtime, bool lencrypt);

private:
    bool init(Arguments arguments) override;
    void unload() override;
    Value closing_value() const override { return admitted_; }

    void list_companies();
    void log_in();
    void refuse(const std::string& reason);

    startapp& app_;
    bool lencrypt_;  ///< the users file holds the passwords enciphered
    bool again_ = false;
    bool admitted_ = false;
    std::optional<Admission> admission_;

    QFormLayout* fields_;
    suite::txttextbox name_;
    suite::txttextbox password_;
    suite::cbocombobox company_;
    suite::cmdcommandbutton enter_{"Prihlásiť", [this] { log_in(); }};
    suite::cmdcommandbutton cancel_{"Koniec", [this] { release(); }};
};

}  // namespace virmo::frame
