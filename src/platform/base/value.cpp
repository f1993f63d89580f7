/*
 * Gives the suite's dynamically typed value its conversions, ordering, hash key and printed form,
 * and arrays their subscripts. The enumerators of `Type` stand in the order of the variant's
 * alternatives, so a value's type is the variant's index, and the letter and name tables rely on
 * the same order. Typed access goes through `as`, which ends in `mismatch` for the wrong content,
 * with dates and date-times as the one exception. `compare` and `identity_key` must agree on which
 * values are equivalent, so a change to one needs a look at the other.
 */
#include "platform/base/value.h"

#include <algorithm>
#include <array>
#include <ostream>

#include "platform/base/error.h"
#include "platform/base/text.h"

namespace virmo::inline base {

char letter_of(Type type) {
    // Indexed by the enumerator: `number` is 2 and gives N. A new type needs its entry at the same
    // place here and in `name_of`.
    return "XLNDTCQ"[static_cast<int>(type)];
}

std::string_view name_of(Type type) {
    static constexpr std::array names{"null", "logical", "number", "date", "date-time", "text", "bytes"};
    return names[static_cast<int>(type)];
}

Value Value::empty_of(Type type) {
    switch (type) {
        case Type::null: break;
        case Type::logical: return false;
        case Type::number: return 0;
        case Type::date: return Date();
        case Type::date_time: return DateTime();
        case Type::text: return "";
        case Type::bytes: return Bytes();
    }
    return {};
}

bool Value::is_empty() const {
    // A text of blanks is empty although it does not equal "", so the comparison below would not
    // do.
    if (is_text()) return text::is_blank(text());
    return !is_null() && *this == empty_of(type());
}

Date Value::date() const {
    return type() == Type::date_time ? date_time().date() : as<Date>(Type::date);
}

DateTime Value::date_time() const {
    // This and `date` call each other only for the type that the other reads directly, so the
    // calls end.
    return type() == Type::date ? DateTime(date()) : as<DateTime>(Type::date_time);
}

void Value::mismatch(Type wanted) const {
    fail(Errc::type_mismatch, "Data type mismatch: {} in place of {}", name_of(type()), name_of(wanted));
}

std::weak_ordering compare(const Value& first, const Value& second, Collation collation) {
    // The operands are swapped to put null first: null against 5 compares false with true, which
    // is less.
    if (first.is_null() || second.is_null()) return second.is_null() <=> first.is_null();
    // The first value picks the accessor, and that accessor throws when the second value does not
    // fit.
    switch (first.type()) {
        case Type::logical: return first.flag() <=> second.flag();
        case Type::number: return first.number() <=> second.number();
        case Type::text: return collate(first.text(), second.text(), collation);
        case Type::bytes: return first.bytes() <=> second.bytes();
        default: break;
    }
    if (first.type() == Type::date && second.type() == Type::date) return first.date() <=> second.date();
    return first.date_time() <=> second.date_time();
}

std::string identity_key(const Value& value) {
    // Dates and date-times share a letter and the same eight bytes, because `compare` finds a date
    // equivalent to the date-time it converts to.
    std::string key(1, letter_of(value.has_date() ? Type::date : value.type()));
    switch (value.type()) {
        case Type::null: break;
        case Type::logical: key += value.flag() ? 'T' : 'F'; break;
        case Type::number: key += value.number().normalized().to_string(); break;
        case Type::date:
        case Type::date_time: append_le<std::int64_t>(key, value.date_time() - DateTime()); break;
        case Type::text: key += text::trim_right_view(value.text()); break;
        case Type::bytes: key += value.bytes().data; break;
    }
    return key;
}

std::ostream& operator<<(std::ostream& out, const Value& value) {
    switch (value.type()) {
        case Type::null: return out << ".NULL.";
        case Type::logical: return out << (value.flag() ? ".T." : ".F.");
        case Type::number: return out << value.number();
        case Type::date: return out << value.date();
        case Type::date_time: return out << value.date_time();
        case Type::text: return out << '"' << value.text() << '"';
        case Type::bytes: return out << value.bytes().data.size() << " bytes";
    }
    return out;
}

Array::Array(std::size_t rows, std::size_t columns) : columns(columns) {
    constexpr std::size_t most_elements = 2'000'000;
    const std::size_t width = std::max<std::size_t>(columns, 1);
    // Dividing avoids a product that could overflow: with 3 columns, up to 666,666 rows pass.
    if (width > most_elements || rows > most_elements / width)
        fail(Errc::invalid_argument, "The array is too large");
    elements.assign(rows * width, false);
}

Value& Array::at(std::int64_t position) {
    if (position < 1 || static_cast<std::size_t>(position) > elements.size()) {
        fail(Errc::invalid_argument, "The array has no element {}", position);
    }
    return elements[position - 1];
}

Value& Array::at(std::int64_t row, std::int64_t column) {
    const std::size_t width = std::max<std::size_t>(columns, 1);
    if (row < 1 || column < 1 || static_cast<std::size_t>(row) > rows() ||
        static_cast<std::size_t>(column) > width) {
        fail(Errc::invalid_argument, "The array has no element {}, {}", row, column);
    }
    // With 3 columns, row 2 and column 3 give index 1 * 3 + 2 = 5, the sixth element.
    return elements[(row - 1) * width + (column - 1)];
}

}  // namespace virmo::inline base
