/*
 * Turns stored values into the text of a cell and typed text back into values for a field.
 * cell_text and typed_value share the "A" convention for logical values, and typed_value reports
 * text that the field cannot take by returning nothing, which differs from the empty value that
 * blank input gives.
 */
#include "controls/cell_text.h"

#include "platform/base/text.h"

namespace virmo::controls {
namespace {

/// Room for any `Decimal`.
constexpr int widest_number = 70;

// Spaces and a decimal comma are accepted, so "1 234,5" is read as 1234.5.
std::optional<Value> typed_number(const db::Field& field, std::string_view typed) {
    const auto number = Decimal::parse(text::replace_all(text::replace_all(typed, " ", ""), ",", "."));
    if (!number) return {};
    const bool stored_as_digits =
        field.type == db::FieldType::numeric || field.type == db::FieldType::floating;
    // A number that does not fit is formatted as asterisks, so 1000 is refused by a field of width
    // 3.
    if (stored_as_digits && Formats().number_text(*number, field.width, field.decimals).starts_with('*'))
        return {};
    return *number;
}

std::optional<Value> unless_empty(Value value) {
    if (value.is_empty()) return {};
    return value;
}

}  // namespace

std::string cell_text(const Formats& formats, const Value& value, int places) {
    if (value.is_number()) return text::trim(formats.number_text(value.number(), widest_number, places));
    if (value.is_logical()) return value.flag() ? "A" : "N";
    if (value.has_date()) return value.is_empty() ? "" : formats.date_text(value.date());
    return text::trim(formats.to_text(value));
}

std::optional<Value> typed_value(const Formats& formats, const db::Field& field, std::string_view typed) {
    if (text::is_blank(typed)) return Value::empty_of(field.value_type());
    switch (field.value_type()) {
        case Type::text: return Value(typed);
        case Type::number: return typed_number(field, typed);
        // Blank input was settled above, so an empty date here means that the text could not be
        // read as one.
        case Type::date: return unless_empty(formats.parse_date(typed));
        case Type::date_time: return unless_empty(formats.parse_date_time(typed));
        case Type::logical: return text::starts_ignoring_case(text::trim_view(typed), "A");
        default: return {};
    }
}

bool is_marked(const db::Row& row, std::string_view field) {
    if (row.has(field, Type::logical)) return row.flag(field);
    return row.has(field, Type::text) && row.text(field).starts_with('A');
}

}  // namespace virmo::controls
