#pragma once

#include "platform/gui/form.h"
#include "suite/forms/controls.h"

namespace virmo::frame {

/// Shows a message from another session, without keeping the user from working. It is opened with the text
/// and the sender's name.
class e_message : public gui::Form {
public:
    explicit e_message(runtime::Runtime& runtime);

private:
    bool init(Arguments arguments) override;

    suite::lbllabel sender_;
    suite::edtbox text_;
    suite::cmdcommandbutton close_{"Zavrieť", [this] { release(); }};
};

}  // namespace virmo::frame
