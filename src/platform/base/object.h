#pragma once

#include <functional>
#include <optional>
#include <span>
#include <type_traits>

#include "platform/base/guards.h"
#include "platform/base/observed.h"
#include "platform/base/text.h"
#include "platform/base/value.h"

namespace virmo::inline base {

using Arguments = std::span<const Value>;
/// Code that is called by a name that arrived as text.
using Routine = std::function<Value(Arguments)>;

/// The value as the C++ type of a property. Throws `type_mismatch`.
template <typename T>
T value_as(const Value& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value.flag();
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(value.integer());
    } else if constexpr (std::is_same_v<T, Decimal>) {
        return value.number();
    } else if constexpr (std::is_same_v<T, Date>) {
        return value.date();
    } else if constexpr (std::is_same_v<T, DateTime>) {
        return value.date_time();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return value.text();
    } else {
        return value;
    }
}

/// Something whose properties, methods and members can be reached by name: from an expression, a stored
/// command or a property file. C++ callers use the typed members; a class exposes those that texts may name.
class Object : Pinned {
public:
    virtual ~Object() = default;

    /// Nothing when there is no such property.
    std::optional<Value> property(std::string_view name) const;
    /// False when there is no such property. Throws `type_mismatch` when it holds another type.
    bool set_property(std::string_view name, const Value& value);
    /// Gives the object a property of its own, which takes values of any type.
    void add_property(std::string_view name, Value value);

    /// Null when there is none.
    const Routine* method(std::string_view name) const;
    Object* member(std::string_view name) const;

    // What is exposed must live as long as the object.
    template <typename T>
    void expose(std::string_view name, T& field) {
        expose(
            name, [&field] { return Value(field); },
            [&field](const Value& value) { field = value_as<T>(value); });
    }
    template <typename T>
    void expose(std::string_view name, Observed<T>& field) {
        expose(
            name, [&field] { return Value(field.get()); },
            [&field](const Value& value) { field = value_as<T>(value); });
    }
    void expose(std::string_view name, std::function<Value()> get, std::function<void(const Value&)> set);
    void expose_method(std::string_view name, Routine method);
    void expose_member(std::string_view name, Object& member);

private:
    struct Property {
        std::function<Value()> get;
        std::function<void(const Value&)> set;
    };

    text::NameMap<Property> properties_;
    text::NameMap<Routine> methods_;
    text::NameMap<Object*> members_;
};

}  // namespace virmo::inline base
