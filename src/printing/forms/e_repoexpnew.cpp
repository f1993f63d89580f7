/*
 * Writes a report to a PDF and can send it by e-mail. Called with a path, init does the work at
 * once and the form asks nothing; without one, the user fills in the boxes and accept_entries
 * starts the same write_and_mail.
 */
#include "printing/forms/e_repoexpnew.h"

#include <QFormLayout>

#include "platform/report/file_outputs.h"
#include "printing/listeners.h"

namespace virmo::printing {

namespace box = host::box;

e_repoexpnew::e_repoexpnew(runtime::Runtime& runtime) : Form(runtime, "e_repoexpnew") {
    set_caption("Export zostavy do PDF");
    setModal(true);
    export_.setDefault(true);

    auto* rows = new QFormLayout(this);
    rows->addRow("Súbor", file_row(file_, folder_));
    rows->addRow("Poslať na e-mail", &address_);
    rows->addRow(suite::button_row({&export_, &cancel_}));
    setMinimumWidth(480);
}

bool e_repoexpnew::init(Arguments arguments) {
    const auto given = [&](std::size_t at) {
        return text::trim(gui::text_argument(arguments, at).value_or(""));
    };
    definition_ = given(0);
    // The boxes are filled even when the form will not be shown, because path and write_and_mail
    // read from them.
    file_.set_value(given(1));
    address_.set_value(given(2));
    description_ = given(3);
    // The alias is noted now, so the report runs on this work area even if another is current
    // later.
    alias_ = session().current_alias();

    if (!given(1).empty()) {
        write_and_mail();
        return false;
    }
    file_.set_value(runtime().files.full(text::lower(host::path::stem(definition_)) + ".pdf"));
    return true;
}

std::string e_repoexpnew::path() const {
    const std::string typed = text::trim(file_.value());
    // "a" becomes "a.pdf" and "a.xls" becomes "a.xls.pdf", while "A.PDF" stays. Blank input would
    // give ".pdf", so accept_entries tests the box first.
    return text::equal_ignoring_case(host::path::extension(typed), "pdf") ? typed : typed + ".pdf";
}

void e_repoexpnew::accept_entries() {
    if (text::is_blank(file_.value())) return file_.setFocus();
    // The question uses the completed path, the one that will be written. A path passed to init is
    // written without asking.
    if (runtime().files.is_file(path()) &&
        !runtime().dialogs.confirm(fmt::format("Súbor {} existuje. Prepísať ho ?", path()),
                                   box::question + box::yes_no + box::second_default, caption())) {
        return;
    }
    write_and_mail();
    release();
}

void e_repoexpnew::write_and_mail() {
    vmreport listener(runtime());
    const auto pdf = report::pdf_output(runtime().files, path(), description_);
    // A result of 0 brings the message about missing data, and no mail is sent.
    if (listener.run(listener.read(definition_), session()[alias_], "", *pdf) == 0) {
        runtime().dialogs.message("Tlačová zostava neobsahuje žiadne údaje...", box::information, caption());
    } else if (const std::string address = text::trim(address_.value()); !address.empty()) {
        mail(address);
    }
}

void e_repoexpnew::mail(const std::string& address) {
    // Anything else would be an option, or further fields of the message.
    const bool is_address = !address.starts_with('-') && address.find_first_of(":?&") == std::string::npos;
    // A refused address such as "a@b?cc=c" never reaches the program. It gets the same message as
    // a failed start.
    if (!is_address || !runtime().programs.start({"xdg-email", "--utf8", "--subject", description_,
                                                  "--attach", runtime().files.native(path()), address})) {
        runtime().dialogs.message(fmt::format("Súbor {} sa nepodarilo odoslať na {}.", path(), address),
                                  box::error, caption());
    }
}

}  // namespace virmo::printing
