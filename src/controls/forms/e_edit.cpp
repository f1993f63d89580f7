/*
 * Shows a text in a modal dialog, taking the text, the caption and the permission to edit as
 * arguments in that order. Without the permission the text is read-only and the store button is
 * hidden.
 */
#include "controls/forms/e_edit.h"

namespace virmo::controls {

e_edit::e_edit(runtime::Runtime& runtime) : Form(runtime, "e_edit") {
    auto* column = new QVBoxLayout(this);
    column->addWidget(&text_);
    column->addLayout(suite::button_row({&store_, &close_}));
    setModal(true);
    resize(480, 260);
}

bool e_edit::init(Arguments arguments) {
    text_.set_value(gui::text_argument(arguments, 0).value_or(""));
    set_caption(gui::text_argument(arguments, 1).value_or(""));
    const bool editable = gui::flag_argument(arguments, 2);
    text_.setReadOnly(!editable);
    store_.setVisible(editable);
    return true;
}

void e_edit::store() {
    stored_ = text_.value();
    release();
}

}  // namespace virmo::controls
