#include "frame/forms/e_message.h"

#include "platform/gui/pictures.h"

namespace virmo::frame {

e_message::e_message(runtime::Runtime& runtime) : Form(runtime, "e_message") {
    set_caption("Správa");
    setWindowIcon(gui::icon(runtime.files, "send"));
    text_.setReadOnly(true);

    auto* column = new QVBoxLayout(this);
    column->addWidget(&sender_);
    column->addWidget(&text_);
    column->addLayout(suite::button_row({&close_}));
    resize(380, 180);
}

bool e_message::init(Arguments arguments) {
    text_.set_value(gui::text_argument(arguments, 0).value_or(""));
    sender_.set_caption("Od: " + text::trim(gui::text_argument(arguments, 1).value_or("")));
    return true;
}

}  // namespace virmo::frame
