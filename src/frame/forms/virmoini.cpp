#include "frame/forms/virmoini.h"

#include <QFormLayout>

#include "frame/startapp.h"

namespace virmo::frame {
namespace {

struct Entry {
    std::string_view setting;
    const char* caption;
    /// The names of the numbers 1, 2 and so on, separated by commas.
    std::string_view choices;
};

constexpr Entry entries[] = {
    {"e_centur", "Štvormiestny rok v dátumoch"},
    {"e_updhlp", "Pomocník", "z webu,z adresára HTMHELP"},
    {"e_zaut", "Automaticky zálohovaná firma"},
    {"e_zdisk", "Disk zálohy"},
    {"e_zadr", "Adresár zálohy"},
    {"e_zozn", "Striedanie záloh", "žiadne,podľa dňa v týždni,podľa dňa v mesiaci"},
    {"e_zpak", "Zálohu komprimovať"},
    {"e_zsql", "Zálohovať na SQL serveri"},
};

/// Adds the control that suits the setting's type, and gives the way to read it.
std::function<Value()> add_control(QFormLayout& fields, const Entry& entry, const Value& value) {
    if (value.is_logical()) {
        auto* box = new suite::chkcheckbox;
        box->setChecked(value.flag());
        fields.addRow(entry.caption, box);
        return [box] { return box->isChecked(); };
    }
    if (value.is_number()) {
        auto* list = new suite::cbocombobox;
        list->addItems(gui::to_qt(entry.choices).split(','));
        list->setCurrentIndex(static_cast<int>(value.integer()) - 1);
        fields.addRow(entry.caption, list);
        return [list, value] { return list->currentIndex() < 0 ? value : Value(list->currentIndex() + 1); };
    }
    auto* box = new suite::txttextbox;
    box->set_value(text::trim(value.text()));
    fields.addRow(entry.caption, box);
    return [box] { return box->value(); };
}

}  // namespace

virmoini::virmoini(runtime::Runtime& runtime) : Form(runtime, "virmoini") {
    set_caption("Prostredie");
    setModal(true);
    auto* fields = new QFormLayout(this);
    for (const Entry& entry : entries) {
        const Value* value = runtime.variables.find(entry.setting);
        if (value != nullptr) entered_.emplace(entry.setting, add_control(*fields, entry, *value));
    }
    fields->addRow(suite::button_row({&save_, &cancel_}));
}

void virmoini::save() {
    for (const auto& [setting, entered] : entered_) runtime().variables.set(setting, entered());

    startapp& app = oapp(runtime());
    const Override<std::string> definition(app.cdabaini, "VIRMOINI");
    app.zapisini("VIRMOINI", SettingsPlace::installation);
    app.setup();
    release();
}

}  // namespace virmo::frame
