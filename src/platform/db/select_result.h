#pragma once

#include "platform/db/select_sources.h"

namespace virmo::db::sql {

/// Extends a key for hash maps. Two keys are equal when their values are, trailing blanks aside.
void append_key(std::string& key, const Value& value);
/// A value that `compare` orders, without a collation, as it orders this one with it.
Value sort_value(Value value, Collation collation);

/// A column of a result. It learns from its fields and values what field can hold them all.
class Column {
public:
    explicit Column(std::string name) : name(std::move(name)) {}

    // Both throw `type_mismatch` when the column has another type.
    void admit(const Field& field);
    void admit(const Value& value);

    bool has_type() const { return type_ != Type::null; }
    /// The source's own field when the column has nothing else in it. Otherwise a roomy field also holds what
    /// a later run of the statement may bring.
    Field field(bool roomy) const;

    std::string name;
    /// Whether it may hold a quotient that is not rounded.
    bool divides = false;

private:
    void admit(Type type);
    Field computed_field(bool roomy) const;

    Type type_ = Type::null;
    std::optional<Field> source_;
    bool computed_ = false;
    bool nullable_ = false;
    /// The characters of a text, or the digits before a number's point.
    std::size_t length_ = 0;
    int places_ = 0;
};

/// The rows of a result, held until it is known what fields they need.
class Result {
public:
    std::size_t size() const { return rows_.size(); }
    void add(std::span<const Value> values, std::vector<Value> sort_values);
    /// Keeps the first of equal rows, among those from this one on.
    void remove_duplicates(std::size_t from);
    /// By their sort values; rows that do not differ in those keep their order.
    void sort(const std::vector<Ordering>& order_by);
    void keep_first(std::size_t count);

    Fields fields(bool roomy = false) const;
    void deliver(const Origin::Sink& sink) const;

    std::vector<Column> columns;

private:
    struct Entry {
        /// A fraction of the memory that the values themselves take.
        std::string packed;
        std::vector<Value> sort_values;
    };

    std::vector<Entry> rows_;
};

Result execute(const Context& context, const Statement& statement);

}  // namespace virmo::db::sql
