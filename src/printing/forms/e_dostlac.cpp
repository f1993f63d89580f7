/*
 * Shows a text-mode report and prints it on request. init finds the definition and renders the
 * current work area once, and print sends that same result and releases the form.
 */
#include "printing/forms/e_dostlac.h"

#include <QFontDatabase>

#include "printing/report_files.h"
#include "printing/text_mode.h"

namespace virmo::printing {

e_dostlac::e_dostlac(runtime::Runtime& runtime) : Form(runtime, "e_dostlac") {
    set_caption("Tlač dokumentu v TXT režime");
    setModal(true);
    text_.setReadOnly(true);
    text_.setLineWrapMode(QPlainTextEdit::NoWrap);
    text_.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    print_.setDefault(true);

    auto* column = new QVBoxLayout(this);
    column->addWidget(&text_);
    column->addLayout(suite::button_row({&print_, &close_}));
    resize(800, 520);
}

bool e_dostlac::init(Arguments arguments) {
    const std::optional<std::string> definition = find_text_definition(
        runtime(), file_name(gui::text_argument(arguments, 0).value_or(""), report_kind));
    // Without a definition nothing is rendered, and init reports failure.
    if (!definition) return false;

    bytes_ = render_text(runtime(), *definition, session()[session().current_alias()], "");
    // The box gets a decoded copy for reading; the printer gets the rendered bytes themselves.
    text_.set_value(CodePage::windows().decode(bytes_));
    return true;
}

void e_dostlac::print() {
    send_text(runtime(), bytes_);
    release();
}

}  // namespace virmo::printing
