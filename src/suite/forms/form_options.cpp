/*
 * Shows a modal list of check boxes for those switches in a fixed table whose property names the
 * caller passed. edit_options builds the dialog, offers the matching switches in table order and
 * runs it. The owner form's properties are read when a box is made and again on confirming, and
 * only confirm() writes to them.
 */
#include "suite/forms/form_options.h"

#include <QVBoxLayout>

#include "suite/forms/controls.h"

namespace virmo::suite {
namespace {

struct Switch {
    std::string_view property;
    std::string_view caption;
    // What ticking the box writes. Unticking writes the empty value of the same type, so
    // ngridlines stays a number while the others stay logical.
    Value on = true;
};

const Switch switches[] = {
    {"ngridlines", "Čiary v tabuľke", 1},
    {"grdrecordmark", "Označovať aktuálny záznam"},
    {"lautprepvelkpoli", "Prispôsobovať šírku stĺpcov oknu"},
    {"lciautzapisini", "Pri zatvorení uložiť nastavenie"},
};

class Options : public gui::Form {
public:
    explicit Options(gui::Form& owner) : Form(owner.runtime(), "moznosti"), owner_(owner) {
        set_caption("Možnosti");
        column_->addLayout(button_row({&confirm_, &cancel_}));
        confirm_.setDefault(true);
    }

    void offer(const Switch& option) {
        auto* box = new chkcheckbox(option.caption);
        box->setChecked(!owner_.property(option.property).value_or(false).is_empty());
        // The button row stays last: with it alone count() is 1, so the first box goes in at 0 and
        // the next at 1.
        column_->insertWidget(column_->count() - 1, box);
        offered_.emplace_back(&option, box);
    }

private:
    void confirm() {
        for (const auto& [option, box] : offered_) {
            // A number may have other ways of being on.
            const bool was_on = !owner_.property(option->property).value_or(false).is_empty();
            // An unchanged box writes nothing, so a property that holds 2 is not turned into 1.
            if (box->isChecked() == was_on) continue;
            owner_.set_property(option->property, was_on ? Value::empty_of(option->on.type()) : option->on);
        }
        confirmed_ = true;
        release();
    }

    Value closing_value() const override { return confirmed_; }

    gui::Form& owner_;
    QVBoxLayout* column_ = new QVBoxLayout(this);
    cmdcommandbutton confirm_{"Zapísať", [this] { confirm(); }};
    cmdcommandbutton cancel_{"Storno", [this] { release(); }};
    std::vector<std::pair<const Switch*, chkcheckbox*>> offered_;
    bool confirmed_ = false;
};

}  // namespace

bool edit_options(gui::Form& form, const std::vector<std::string>& properties) {
    Options options(form);
    for (const Switch& option : switches) {
        // The names are compared exactly and the table is in lower case, so the caller passes
        // lower-case names.
        if (std::ranges::find(properties, option.property) != properties.end()) options.offer(option);
    }
    return options.run_modal().flag();
}

}  // namespace virmo::suite
