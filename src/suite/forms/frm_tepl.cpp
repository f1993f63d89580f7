/*
 * Provides a progress window without a close button, which an engine opens by name and then
 * reaches through the variable otep.
 */
#include "suite/forms/frm_tepl.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace virmo::suite {

frm_tepl::frm_tepl(runtime::Runtime& runtime, std::string_view caption)
    : Form(runtime, "frm_tepl"), teplomer(*this) {
    set_caption(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumWidth(420);
    (new QVBoxLayout(this))->addWidget(&teplomer);
}

void frm_tepl::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void register_frm_tepl(runtime::Runtime& runtime) {
    runtime.define_form("frm_tepl", [&runtime](Arguments arguments) {
        const auto window =
            std::make_shared<frm_tepl>(runtime, gui::text_argument(arguments, 0).value_or(""));
        window->start();
        // Draws the window now, as the run that follows may keep the event loop waiting.
        gui::paint_now();
        // The variable shares ownership, so the window outlives this function.
        runtime.variables.set_object("otep", window);
        return Value(true);
    });
}

}  // namespace virmo::suite
