#pragma once

#include <memory>

#include "platform/base/object.h"

namespace virmo::expr {

/// The suite's process-wide variables. A name, in any case, stands for a value, an array or an object.
class Variables {
public:
    bool exists(std::string_view name) const { return entries_.contains(name); }
    void release(std::string_view name);
    /// Changes whenever a variable is set or released.
    std::uint64_t revision() const { return revision_; }
    void release_all();

    /// Declares the variable when it does not exist.
    void set(std::string_view name, Value value);
    /// Throws `unknown_name` when there is no such value.
    const Value& get(std::string_view name) const;
    /// Null when the name stands for no value. The pointer holds until the variable is released or
    /// redeclared.
    const Value* find(std::string_view name) const;
    bool holds(std::string_view name, Type type) const;

    // The value when the variable exists with that type, else the fallback.
    std::string text(std::string_view name, std::string_view fallback = {}) const;
    Decimal number(std::string_view name, const Decimal& fallback = 0) const;
    std::int64_t integer(std::string_view name, std::int64_t fallback = 0) const;
    bool flag(std::string_view name, bool fallback = false) const;
    Date date(std::string_view name, Date fallback = {}) const;

    void set_array(std::string_view name, Array array);
    /// Null when the name stands for no array.
    Array* array(std::string_view name);

    /// The variable keeps the object alive.
    void set_object(std::string_view name, std::shared_ptr<Object> object);
    /// The object must release the variable before it ends.
    void set_object(std::string_view name, Object& object);
    /// Null when the name stands for no object of that class.
    template <typename T = Object>
    T* object(std::string_view name) const {
        return dynamic_cast<T*>(find_object(name));
    }

private:
    using Entry = std::variant<Value, Array, std::shared_ptr<Object>>;

    void put(std::string_view name, Entry entry);
    Object* find_object(std::string_view name) const;

    text::NameMap<Entry> entries_;
    std::uint64_t revision_ = 0;
};

}  // namespace virmo::expr
