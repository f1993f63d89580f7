/*
 * Lets texts reach an object's properties, methods and members through three maps keyed by name. A
 * property is a getter and a setter, so reads and writes run through those functions. Exposing a
 * name again within one map replaces its entry, and looking up an unknown name reports absence
 * instead of throwing.
 */
#include "platform/base/object.h"

#include <memory>

namespace virmo::inline base {

std::optional<Value> Object::property(std::string_view name) const {
    const auto found = properties_.find(name);
    if (found == properties_.end()) return std::nullopt;
    return found->second.get();
}

bool Object::set_property(std::string_view name, const Value& value) {
    const auto found = properties_.find(name);
    if (found == properties_.end()) return false;
    found->second.set(value);
    return true;
}

void Object::add_property(std::string_view name, Value value) {
    // Getter and setter share ownership of the value, so it lives as long as either of them.
    const auto held = std::make_shared<Value>(std::move(value));
    expose(
        name, [held] { return *held; }, [held](const Value& next) { *held = next; });
}

const Routine* Object::method(std::string_view name) const {
    const auto found = methods_.find(name);
    return found == methods_.end() ? nullptr : &found->second;
}

Object* Object::member(std::string_view name) const {
    const auto found = members_.find(name);
    return found == members_.end() ? nullptr : found->second;
}

void Object::expose(std::string_view name, std::function<Value()> get,
                    std::function<void(const Value&)> set) {
    properties_[std::string(name)] = {std::move(get), std::move(set)};
}

void Object::expose_method(std::string_view name, Routine method) {
    methods_[std::string(name)] = std::move(method);
}

void Object::expose_member(std::string_view name, Object& member) {
    members_[std::string(name)] = &member;
}

}  // namespace virmo::inline base
