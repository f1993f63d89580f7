#include "frame/forms/e_login.h"

#include <QFormLayout>

#include "frame/helpers.h"

namespace virmo::frame {

e_login::e_login(runtime::Runtime& runtime, bool lencrypt)
    : Form(runtime, "e_login"), app_(oapp(runtime)), lencrypt_(lencrypt), fields_(new QFormLayout(this)) {
    password_.setEchoMode(QLineEdit::Password);
    enter_.setDefault(true);
    fields_->addRow("&Meno", &name_);
    fields_->addRow("&Heslo", &password_);
    fields_->addRow("&Firma", &company_);
    fields_->addRow(suite::button_row({&enter_, &cancel_}));
    setMinimumWidth(340);
}

bool e_login::init(Arguments arguments) {
    const std::string application = gui::text_argument(arguments, 0).value_or(app_.caktappl);
    again_ = gui::flag_argument(arguments, 1);
    set_caption("Prihlásenie - " + application);

    admission_.emplace(app_, application, lencrypt_);
    list_companies();
    name_.set_value(app_.cusername);
    (again_ ? password_ : name_).setFocus();
    return true;
}

void e_login::list_companies() {
    for (const db::Row& company : admission_->companies()) {
        const std::string key = company.trimmed("adresar");
        const std::string name = company.trimmed("firma");
        company_.add_item(name.empty() ? key : fmt::format("{} ({})", name, key), key);
    }
    if (again_) company_.set_value(app_.caktfirma);
    company_.setEnabled(!again_);
    // The administration program works on the whole installation.
    fields_->setRowVisible(&company_, !app_.is_application("VIRMO"));
}

void e_login::log_in() {
    const db::Row* user = admission_->identify(name_.value(), password_.value());
    if (user == nullptr) return refuse("Nesprávne meno alebo heslo, alebo nemáte prístup k tejto aplikácii.");

    const bool needs_company = !company_.isHidden();
    const db::Row* company = admission_->company(company_.value());
    if (needs_company && company == nullptr) return refuse("Nie je zvolená žiadna firma.");
    if (needs_company && !Admission::may_enter(*user, *company))
        return refuse("K tejto firme nemáte prístup.");

    admission_->take_user(*user);
    if (again_) {
        app_.prihlasuser();
    } else if (needs_company && !admission_->enter(*company)) {
        return;
    }
    admitted_ = true;
    release();
}

void e_login::refuse(const std::string& reason) {
    vmmessagebox(runtime(), reason, host::box::error, "Prihlásenie");
    password_.clear();
    password_.setFocus();
}

void e_login::unload() {
    runtime().variables.set("koniec", admitted_);
    if (!again_) {
        runtime().screen.end_events();
    } else if (!admitted_) {
        runtime().screen.quit();
    }
}

}  // namespace virmo::frame
