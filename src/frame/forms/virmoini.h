#pragma once

#include "platform/gui/form.h"
#include "suite/forms/controls.h"

namespace virmo::frame {

/// The form "Prostredie": the everyday settings of the installation. Addresses, accounts and keys are only in
/// the settings file.
class virmoini : public gui::Form {
public:
    explicit virmoini(runtime::Runtime& runtime);

private:
    void save();

    /// What each control holds now, by the name of its setting.
    text::NameMap<std::function<Value()>> entered_;
    suite::cmdcommandbutton save_{"Zapísať", [this] { save(); }};
    suite::cmdcommandbutton cancel_{"Storno", [this] { release(); }};
};

}  // namespace virmo::frame
