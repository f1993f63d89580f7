#pragma once

#include "platform/gui/form.h"
#include "suite/forms/controls.h"

namespace virmo::controls {

/// The modal text form. Its arguments are the text, the title, and whether the text may be changed. Its
/// closing value is the text when the user has stored it, and otherwise false.
class e_edit : public gui::Form {
public:
    explicit e_edit(runtime::Runtime& runtime);

protected:
    bool init(Arguments arguments) override;
    Value closing_value() const override { return stored_; }

private:
    void store();

    suite::edtbox text_;
    suite::cmdcommandbutton store_{"Zapísať", [this] { store(); }};
    suite::cmdcommandbutton close_{"Zavrieť", [this] { release(); }};
    Value stored_ = false;
};

}  // namespace virmo::controls
