/*
 * Resolves variables, arrays, objects and routines by name at the moment of evaluation. A single
 * name is looked up directly; in a dotted one, everything but the last part leads to an owning
 * object, which is then asked for the property or method. A search that finds nothing ends in
 * `unknown_name`.
 */
#include "platform/expr/names.h"

namespace virmo::expr {
namespace {

Names without_prefix(Names names) {
    // The prefix counts only when something follows it: `m.total` means `total`, while a lone `m`
    // is a name of its own.
    return names.size() > 1 && names[0] == "m" ? names.subspan(1) : names;
}

[[noreturn]] void not_found(std::string_view what, Names names) {
    fail(Errc::unknown_name, "{} {} is not found", what, text::join({names.begin(), names.end()}, "."));
}

const Object* owner_of(Names names, const Variables& variables) {
    return find_object(names.first(names.size() - 1), variables);
}

Value element(Array& array, Arguments subscripts) {
    if (subscripts.size() == 1) return array.at(subscripts[0].integer());
    if (subscripts.size() == 2) return array.at(subscripts[0].integer(), subscripts[1].integer());
    fail(Errc::invalid_argument, "An array takes one or two subscripts");
}

}  // namespace

Object* find_object(Names names, const Variables& variables) {
    if (names.empty()) return nullptr;
    names = without_prefix(names);
    Object* object = variables.object(names[0]);
    for (const std::string& member : names.subspan(1)) {
        // Once a link is missing the object stays null through the remaining names, so callers get
        // null and not a failure.
        if (object != nullptr) object = object->member(member);
    }
    return object;
}

Value read_name(Names names, Variables& variables) {
    names = without_prefix(names);
    if (names.size() == 1) {
        if (const Value* value = variables.find(names[0])) return *value;
        // An array named without subscripts stands for its first element.
        if (Array* array = variables.array(names[0])) return array->at(1);
        not_found("Variable", names);
    }
    const Object* owner = owner_of(names, variables);
    // A missing owner and a missing property are treated alike and lead to the same error.
    std::optional<Value> value = owner != nullptr ? owner->property(names.back()) : std::nullopt;
    if (!value) not_found("Field or property", names);
    return std::move(*value);
}

Value call_name(Names names, Arguments arguments, Environment& environment) {
    names = without_prefix(names);
    if (names.size() == 1) {
        // Arrays come before routines, so with both under the name `f`, `f(2)` reads the second
        // element and the routine is not called.
        if (Array* array = environment.variables.array(names[0])) return element(*array, arguments);
        const auto routine = environment.routines.find(names[0]);
        if (routine == environment.routines.end()) not_found("Array or function", names);
        return routine->second(arguments);
    }
    const Object* owner = owner_of(names, environment.variables);
    const Routine* method = owner != nullptr ? owner->method(names.back()) : nullptr;
    if (method == nullptr) not_found("Method", names);
    return (*method)(arguments);
}

}  // namespace virmo::expr
