/*
 * Looks up properties and methods by name at run time, so a missing one is passed over quietly.
 */
#include "controls/host_form.h"

namespace virmo::controls {

std::optional<std::string> text_property(const Object& host, std::string_view name) {
    const std::optional<Value> value = host.property(name);
    if (!value || !value->is_text()) return {};
    return value->text();
}

void set_text_property(Object& host, std::string_view name, const std::string& value) {
    // Reading first protects a property of another type: one that holds a number is not
    // overwritten with text.
    if (text_property(host, name)) host.set_property(name, value);
}

void call_active_form(const runtime::Runtime& runtime, std::string_view method,
                      const std::vector<Value>& arguments) {
    const runtime::Form* form = runtime.active_form();
    if (const Routine* routine = form != nullptr ? form->method(method) : nullptr) (*routine)(arguments);
}

}  // namespace virmo::controls
