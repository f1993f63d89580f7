#pragma once

#include "platform/gui/form.h"
#include "suite/forms/controls.h"

namespace virmo::printing {

/// The text-mode print, modal. It is opened with a report's name, shows the current work area as that
/// report's text-mode definition renders it, and sends the text to the current printer on request.
class e_dostlac : public gui::Form {
public:
    explicit e_dostlac(runtime::Runtime& runtime);

private:
    bool init(Arguments arguments) override;
    void print();

    std::string bytes_;

    suite::edtbox text_;
    suite::cmdcommandbutton print_{"&Tlač", [this] { print(); }};
    suite::cmdcommandbutton close_{"Zavrieť", [this] { release(); }};
};

}  // namespace virmo::printing
