/*
 * Keeps named values, arrays and objects in one map. The setters go through put(), and the value
 * getters through find(), which yields null both for an absent name and for an array or object.
 * Code that drops an entry takes it out of the map before destroying it, because an object's
 * destructor may come back here.
 */
#include "platform/expr/variables.h"

namespace virmo::expr {

void Variables::release(std::string_view name) {
    const auto found = entries_.find(name);
    ++revision_;
    // Taken out first: the destructor of an object may use the variables.
    if (found != entries_.end()) entries_.extract(found);
}

// Starts from begin() each time, since a destructor may add or remove variables in between and
// leave a kept iterator dangling.
void Variables::release_all() {
    while (!entries_.empty()) entries_.extract(entries_.begin());
}

void Variables::put(std::string_view name, Entry entry) {
    ++revision_;
    // The old entry ends up in the parameter and is destroyed after the map holds the new one.
    std::swap(entries_[std::string(name)], entry);
}

void Variables::set(std::string_view name, Value value) {
    put(name, std::move(value));
}

const Value& Variables::get(std::string_view name) const {
    const Value* value = find(name);
    if (value == nullptr) fail(Errc::unknown_name, "Variable {} is not found", name);
    return *value;
}

const Value* Variables::find(std::string_view name) const {
    const auto found = entries_.find(name);
    return found == entries_.end() ? nullptr : std::get_if<Value>(&found->second);
}

bool Variables::holds(std::string_view name, Type type) const {
    const Value* value = find(name);
    return value != nullptr && value->type() == type;
}

// A value of another type is not converted: the number 5 asked for as a text gives the fallback.
std::string Variables::text(std::string_view name, std::string_view fallback) const {
    return holds(name, Type::text) ? get(name).text() : std::string(fallback);
}

Decimal Variables::number(std::string_view name, const Decimal& fallback) const {
    return holds(name, Type::number) ? get(name).number() : fallback;
}

std::int64_t Variables::integer(std::string_view name, std::int64_t fallback) const {
    return number(name, fallback).to_integer();
}

bool Variables::flag(std::string_view name, bool fallback) const {
    return holds(name, Type::logical) ? get(name).flag() : fallback;
}

Date Variables::date(std::string_view name, Date fallback) const {
    const Value* value = find(name);
    return value != nullptr && value->has_date() ? value->date() : fallback;
}

void Variables::set_array(std::string_view name, Array array) {
    put(name, std::move(array));
}

Array* Variables::array(std::string_view name) {
    const auto found = entries_.find(name);
    return found == entries_.end() ? nullptr : std::get_if<Array>(&found->second);
}

void Variables::set_object(std::string_view name, std::shared_ptr<Object> object) {
    put(name, std::move(object));
}

void Variables::set_object(std::string_view name, Object& object) {
    // Shares no ownership: with an empty owner the pointer deletes nothing, and it dangles if the
    // object goes first.
    put(name, std::shared_ptr<Object>(std::shared_ptr<Object>(), &object));
}

Object* Variables::find_object(std::string_view name) const {
    const auto found = entries_.find(name);
    if (found == entries_.end()) return nullptr;
    const auto* object = std::get_if<std::shared_ptr<Object>>(&found->second);
    return object == nullptr ? nullptr : object->get();
}

}  // namespace virmo::expr
