#pragma once

#include <concepts>
#include <iosfwd>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/base/collation.h"
#include "platform/base/date.h"
#include "platform/base/decimal.h"

namespace virmo::inline base {

enum class Type { null, logical, number, date, date_time, text, bytes };

/// The suite's letter of a type: X, L, N, D, T, C or Q.
char letter_of(Type type);
/// "text", "number" and so on, for error texts.
std::string_view name_of(Type type);

/// What a field, a variable or an expression holds. Asking for another type than its own is a
/// `type_mismatch` error, except that dates and date-times convert into each other.
class Value {
public:
    /// Null.
    Value() = default;
    template <std::same_as<bool> Bool>
    Value(Bool flag) : content_(flag) {}
    template <std::integral Integer>
    requires std::convertible_to<Integer, Decimal> Value(Integer whole) : content_(Decimal(whole)) {}
    Value(const Decimal& number) : content_(number) {}
    Value(Date date) : content_(date) {}
    Value(DateTime time) : content_(time) {}
    Value(std::string text) : content_(std::move(text)) {}
    Value(std::string_view text) : content_(std::string(text)) {}
    Value(const char* text) : content_(std::string(text)) {}
    Value(Bytes bytes) : content_(std::move(bytes)) {}

    /// False, 0, the empty date, the empty text or no bytes.
    static Value empty_of(Type type);

    Type type() const { return static_cast<Type>(content_.index()); }
    bool is_null() const { return type() == Type::null; }
    bool is_logical() const { return type() == Type::logical; }
    bool is_number() const { return type() == Type::number; }
    bool is_text() const { return type() == Type::text; }
    /// A date or a date-time.
    bool has_date() const { return type() == Type::date || type() == Type::date_time; }
    /// False, 0, an empty date, a blank text or no bytes. Null is not empty.
    bool is_empty() const;

    bool flag() const { return as<bool>(Type::logical); }
    const Decimal& number() const { return as<Decimal>(Type::number); }
    /// The number cut toward zero.
    std::int64_t integer() const { return number().to_integer(); }
    Date date() const;
    DateTime date_time() const;
    const std::string& text() const& { return as<std::string>(Type::text); }
    std::string text() && { return std::move(const_cast<std::string&>(as<std::string>(Type::text))); }
    const Bytes& bytes() const { return as<Bytes>(Type::bytes); }

    /// The same type and content; null equals null, and trailing blanks count.
    friend bool operator==(const Value&, const Value&) = default;

private:
    template <typename T>
    const T& as(Type wanted) const {
        const T* content = std::get_if<T>(&content_);
        if (content == nullptr) mismatch(wanted);
        return *content;
    }
    [[noreturn]] void mismatch(Type wanted) const;

    std::variant<std::monostate, bool, Decimal, Date, DateTime, std::string, Bytes> content_;
};

/// The order of two values: null first, texts by the collation without their trailing blanks.
/// Throws `type_mismatch` for two types that have no common order.
std::weak_ordering compare(const Value& first, const Value& second, Collation collation = Collation::machine);

/// Bytes that are equal exactly for values that `compare` finds equivalent: a key for hash maps.
std::string identity_key(const Value& value);

std::ostream& operator<<(std::ostream& out, const Value& value);

/// The content of an array variable, row by row.
struct Array {
    Array() = default;
    /// All elements false. With no columns the array has one dimension.
    explicit Array(std::size_t rows, std::size_t columns = 0);

    std::size_t rows() const { return columns == 0 ? elements.size() : elements.size() / columns; }

    /// By the suite's subscripts, which count from 1. One subscript counts through all the rows.
    /// Throws `invalid_argument` outside the array.
    Value& at(std::int64_t position);
    Value& at(std::int64_t row, std::int64_t column);

    friend bool operator==(const Array&, const Array&) = default;

    std::size_t columns = 0;
    std::vector<Value> elements;
};

}  // namespace virmo::inline base
