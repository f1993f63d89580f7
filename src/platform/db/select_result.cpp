/*
 * Collects the rows of a result in packed form and works out which fields can hold them. Values
 * are packed by `add` and unpacked again to find duplicates or to deliver them, while sort values
 * stay unpacked beside each row. Columns learn apart from the rows: their types, lengths and
 * decimals come from the `admit` calls, and `fields` turns them into field definitions. So a
 * column must have admitted its fields and values before `fields` is called.
 */
#include "platform/db/select_result.h"

#include <algorithm>
#include <unordered_set>

#include "platform/expr/arithmetic.h"

namespace virmo::db::sql {
namespace {

constexpr int widest_text = 254;
constexpr int widest_number = 40;
/// A computed number leaves room for any amount, since programs go on to change their results.
constexpr int usual_whole_digits = 13;
constexpr int roomy_whole_digits = 20;

// The length in front keeps neighbours apart: the keys of ("ab", "c") and ("a", "bc") would
// otherwise be the same bytes.
void append_sized(std::string& out, std::string_view bytes) {
    append_le<std::uint32_t>(out, bytes.size());
    out += bytes;
}

// The type goes first and decides what follows; `unpack` must read the same sizes in the same
// order. A null is just its type.
void pack(std::string& out, const Value& value) {
    out += static_cast<char>(value.type());
    switch (value.type()) {
        case Type::null: break;
        case Type::logical: out += static_cast<char>(value.flag()); break;
        case Type::number:
            append_le<Decimal::Units>(out, value.number().units());
            out += static_cast<char>(value.number().places());
            break;
        case Type::date: append_le<std::int32_t>(out, value.date().julian()); break;
        case Type::date_time:
            append_le<std::int32_t>(out, value.date().julian());
            append_le<std::int32_t>(out, value.date_time().second_of_day());
            break;
        case Type::text: append_sized(out, value.text()); break;
        case Type::bytes: append_sized(out, value.bytes().data); break;
    }
}

Value unpack(ByteReader& in) {
    const auto sized = [&] { return std::string(in.take(in.take_le<std::uint32_t>())); };
    const auto date = [&] { return Date::from_julian(in.take_le<std::int32_t>()); };
    switch (static_cast<Type>(in.take_le<char>())) {
        case Type::null: break;
        case Type::logical: return in.take_le<char>() != 0;
        case Type::number: {
            // Read in a statement of its own, because C++ does not fix the order in which the
            // arguments of a call are evaluated.
            const auto units = in.take_le<Decimal::Units>();
            return Decimal::scaled(units, in.take_le<char>());
        }
        case Type::date: return date();
        case Type::date_time: {
            const DateTime midnight(date());
            return midnight.plus_seconds(in.take_le<std::int32_t>());
        }
        case Type::text: return sized();
        case Type::bytes: return Bytes{sized()};
    }
    return {};
}

void unpack_row(std::string_view packed, std::vector<Value>& values) {
    values.clear();
    // No count of values is stored; the row ends where its bytes do.
    for (ByteReader in(packed, "result"); in.remaining() > 0;) values.push_back(unpack(in));
}

}  // namespace

void append_key(std::string& key, const Value& value) {
    append_sized(key, identity_key(value));
}

Value sort_value(Value value, Collation collation) {
    if (value.is_text()) return Bytes{sort_key(value.text(), collation)};
    return value;
}

// The first type is taken as it is. A different one later must be comparable with it, or this
// throws.
void Column::admit(Type type) {
    if (type == type_) return;
    if (has_type()) check_comparable(Value::empty_of(type), Value::empty_of(type_));
    // Only dates and date-times can share a column.
    type_ = has_type() ? Type::date_time : type;
}

void Column::admit(const Field& field) {
    admit(field.value_type());
    if (!source_) source_ = field;
    // Fields of the same type, width and decimals, as in a union of like tables, leave the column
    // a plain copy of the first one.
    computed_ = computed_ || field.type != source_->type || field.width != source_->width ||
                field.decimals != source_->decimals;
    nullable_ = nullable_ || field.nullable;
    places_ = std::max(places_, field.decimals);

    std::size_t length = field.width;
    // One more than the widest text, which makes `computed_field` choose a memo.
    if (field.in_memo_file()) length = widest_text + 1;
    // For a numeric field of width 10 with 2 decimals this gives 8, which counts the place of the
    // point as a digit.
    if (type_ == Type::number)
        length = field.type == FieldType::numeric ? field.width - field.decimals : roomy_whole_digits;
    length_ = std::max(length_, length);
}

void Column::admit(const Value& value) {
    computed_ = true;
    nullable_ = nullable_ || value.is_null();
    if (value.is_null()) return;

    admit(value.type());
    // A text has no more characters than bytes, so they need counting only when the bytes exceed
    // the length known so far.
    if (value.is_text() && value.text().size() > length_)
        length_ = std::max(length_, text::length(value.text()));
    if (value.is_number()) {
        length_ = std::max<std::size_t>(length_, expr::whole_digits(value.number()));
        places_ = std::max(places_, value.number().places());
    }
}

// Name and nullability are the column's own even when the rest is copied from the source.
Field Column::field(bool roomy) const {
    Field field = source_ && !computed_ ? *source_ : computed_field(roomy);
    field.name = name;
    field.nullable = nullable_ || (roomy && computed_);
    field.step = 0;
    return field;
}

Field Column::computed_field(bool roomy) const {
    const int length = static_cast<int>(length_);
    switch (type_) {
        // A column that has met nothing but nulls still needs some field, and gets a logical one.
        case Type::null:
        case Type::logical: return {.type = FieldType::logical};
        case Type::date: return {.type = FieldType::date};
        case Type::date_time: return {.type = FieldType::date_time};
        case Type::bytes: return {.type = FieldType::blob};
        case Type::text:
            if (length > widest_text) return {.type = FieldType::memo};
            if (roomy) return {.type = FieldType::varchar, .width = widest_text};
            return {.type = FieldType::character, .width = std::max(length, 1)};
        case Type::number: break;
    }
    const int wanted_places = roomy && divides ? std::max(places_, expr::generous_places) : places_;
    // The 2 stands for the sign and the point. Digits before the point go first: with 30 of them
    // and 12 wanted places, 40 - 30 - 2 leaves 8 places, and the width is 1 + 30 + 1 + 8 = 40.
    const int places = std::clamp(widest_number - length - 2, 0, wanted_places);
    const int whole = std::max(length, roomy ? roomy_whole_digits : usual_whole_digits);
    const int width = 1 + whole + (places > 0 ? 1 + places : 0);
    return {.type = FieldType::numeric, .width = std::min(width, widest_number), .decimals = places};
}

void Result::add(std::span<const Value> values, std::vector<Value> sort_values) {
    std::string packed;
    for (const Value& value : values) pack(packed, value);
    packed.shrink_to_fit();
    rows_.push_back({std::move(packed), std::move(sort_values)});
}

// Rows before `from` are neither removed nor compared with. Keys are built from the values, since
// the packed bytes of equal texts may differ in trailing blanks.
void Result::remove_duplicates(std::size_t from) {
    std::unordered_set<std::string> seen;
    std::vector<Value> values;
    const auto repeats = [&](const Entry& row) {
        unpack_row(row.packed, values);
        std::string key;
        for (const Value& value : values) append_key(key, value);
        return !seen.insert(std::move(key)).second;
    };
    rows_.erase(std::remove_if(rows_.begin() + static_cast<std::ptrdiff_t>(from), rows_.end(), repeats),
                rows_.end());
}

void Result::sort(const std::vector<Ordering>& order_by) {
    if (order_by.empty()) return;
    std::ranges::stable_sort(rows_, [&](const Entry& first, const Entry& second) {
        for (std::size_t i = 0; i < order_by.size(); ++i) {
            const std::weak_ordering order = compare(first.sort_values[i], second.sort_values[i]);
            // For 1 and 2 `order < 0` is true, so 1 goes first unless the term is descending.
            // Equal values pass the decision on to the next term.
            if (order != 0) return (order < 0) != order_by[i].descending;
        }
        return false;
    });
}

void Result::keep_first(std::size_t count) {
    rows_.resize(std::min(count, rows_.size()));
}

Fields Result::fields(bool roomy) const {
    Fields fields;
    for (const Column& column : columns) fields.push_back(column.field(roomy));
    return fields;
}

// One vector serves all rows, so a sink that wants to keep a row must copy its values.
void Result::deliver(const Origin::Sink& sink) const {
    std::vector<Value> values;
    for (const Entry& row : rows_) {
        unpack_row(row.packed, values);
        sink(values);
    }
}

}  // namespace virmo::db::sql
