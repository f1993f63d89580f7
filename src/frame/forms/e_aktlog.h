#pragma once

#include <QTreeWidget>

#include "platform/gui/form.h"
#include "suite/forms/controls.h"

namespace virmo::frame {

/// Lists the other live sessions of the installation and sends a message to the chosen ones. Only the
/// administration program may also end them.
class e_aktlog : public gui::Form {
public:
    explicit e_aktlog(runtime::Runtime& runtime);

private:
    bool init(Arguments) override;

    void allow_sending();
    void send();

    QTreeWidget sessions_;
    suite::cbocombobox kind_;
    suite::txttextbox text_;
    suite::cmdcommandbutton send_{"Poslať", [this] { send(); }};
    suite::cmdcommandbutton cancel_{"Storno", [this] { release(); }};
};

}  // namespace virmo::frame
