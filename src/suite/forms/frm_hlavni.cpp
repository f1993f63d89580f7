/*
 * Publishes the form's members as named properties and carries those listed in czozprop from one
 * opening to the next through Remembered. load puts saved values back, unload and do_moznosti
 * write the current ones. They all go by name, so a listed name without a property is skipped.
 */
#include "suite/forms/frm_hlavni.h"

#include "suite/forms/form_options.h"
#include "suite/forms/remembered.h"

namespace virmo::suite {

frm_hlavni::frm_hlavni(runtime::Runtime& runtime, std::string name, gui::DataSession data)
    : Form(runtime, std::move(name), data) {
    expose("calias", calias);
    expose("ckluc", ckluc);
    expose("cdbfpoznamky", cdbfpoznamky);
    expose("cdabafilter", cdabafilter);
    expose("porder", porder);
    expose("ncisloreportu", ncisloreportu);
    expose("nzaznam", nzaznam);
    expose("cklhodnota", cklhodnota);
    expose("grdrecordmark", grdrecordmark);
    expose("helptopic", helptopic);
    expose("czozprop", czozprop);
    expose("csekciaini", csekciaini);
    expose("lciautzapisini", lciautzapisini);
    expose("cmenoformini", cmenoformini);
}

std::string frm_hlavni::kept_name() const {
    return text::is_blank(csekciaini) ? name() : csekciaini;
}

bool frm_hlavni::load() {
    const db::SavedVariables saved = Remembered(runtime(), kept_name(), Remembered::Scope::user).load();
    for (const std::string& kept : text::list_items(czozprop, ";")) {
        const auto found = saved.find(kept);
        // Null both for a name that was not saved and for an entry that is not a single Value; the
        // property then keeps what it has. The same holds below when the saved type differs from
        // the present one.
        const Value* value = found == saved.end() ? nullptr : std::get_if<Value>(&found->second);
        const std::optional<Value> present = property(kept);
        if (value != nullptr && present && present->type() == value->type()) set_property(kept, *value);
    }
    return true;
}

void frm_hlavni::unload() {
    if (lciautzapisini) save_properties();
}

void frm_hlavni::save_properties() {
    db::SavedVariables values;
    for (const std::string& kept : text::list_items(czozprop, ";")) {
        if (const std::optional<Value> value = property(kept)) values[kept] = *value;
    }
    if (!values.empty()) Remembered(runtime(), kept_name(), Remembered::Scope::user).save(values);
}

void frm_hlavni::do_moznosti() {
    if (runtime().has_form(cmenoformini)) {
        runtime().open_form(cmenoformini);
    } else if (!edit_options(*this, text::list_items(text::lower(czozprop), ";"))) {
        return;
    }
    // Does not depend on lciautzapisini: if the user has just switched that property off, unload
    // will save nothing, and the choice would be lost without this.
    save_properties();
}

}  // namespace virmo::suite
