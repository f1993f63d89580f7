#include "platform/db/key.h"

#include <algorithm>
#include <bit>

namespace virmo::db {
namespace {

using expr::Syntax;

constexpr std::size_t longest_key = 240;
constexpr char not_null = '\x80';
constexpr std::uint64_t top_bit = std::uint64_t{1} << 63U;

std::optional<std::size_t> plain_field(const Syntax& syntax, const Schema& schema) {
    return syntax.kind == Syntax::Kind::name && syntax.names.size() == 1 ? schema.find(syntax.names[0])
                                                                         : std::nullopt;
}

bool is_sum(const Syntax& syntax) {
    return syntax.kind == Syntax::Kind::operation && syntax.op == expr::Operator::add;
}

bool gather_text_fields(const Syntax& syntax, const Schema& schema, std::vector<std::size_t>& positions) {
    if (is_sum(syntax)) {
        return std::ranges::all_of(
            syntax.operands, [&](const Syntax& part) { return gather_text_fields(part, schema, positions); });
    }
    const std::optional<std::size_t> position = plain_field(syntax, schema);
    if (!position || schema[*position].type != FieldType::character || schema[*position].nullable)
        return false;
    positions.push_back(*position);
    return true;
}

/// A row whose texts are as long as they can be, so that a trimmed key shows its full length.
Record filled(Record row) {
    for (const Field& field : row.schema().fields()) {
        if (field.value_type() == Type::text && !field.in_memo_file())
            row.assign(field.name, std::string(field.width, 'X'));
    }
    return row;
}

void append_double(std::string& key, double number) {
    const auto bits = std::bit_cast<std::uint64_t>(number);
    append_be<std::uint64_t>(key, number >= 0 ? bits | top_bit : ~bits);
}

}  // namespace

std::vector<std::string> fields_in(const Syntax& syntax, const Schema& schema) {
    std::vector<std::string> names;
    if (syntax.kind == Syntax::Kind::name && schema.find(syntax.names.back()))
        names.push_back(syntax.names.back());
    for (const Syntax& operand : syntax.operands) {
        for (std::string& name : fields_in(operand, schema)) names.push_back(std::move(name));
    }
    return names;
}

Key::Key(TagHeader header, const Record& blank, expr::Environment& environment, std::string_view table_name)
    : header_(std::move(header)),
      schema_(blank.schema()),
      expression_(environment, expr::parse(schema_.code_page().decode(header_.expression)), table_name),
      field_(plain_field(syntax(), schema_)) {
    if (!header_.collation.empty() && header_.collation != "MACHINE") {
        fail(Errc::unsupported, "its keys are in the collation {}", header_.collation);
    }
    if (!text::is_blank(header_.filter)) {
        filter_ = std::make_unique<RowExpression>(
            environment, expr::parse(schema_.code_page().decode(header_.filter)), table_name);
        includes(blank);
    }
    const Value sample = expression_.value(filled(blank));
    type_ = sample.type();
    if (type_ == Type::null || type_ == Type::bytes) fail(Errc::invalid_key, "its key has no order");
    header_.pad = type_ == Type::text ? ' ' : '\0';
    if (!gather_text_fields(syntax(), schema_, text_fields_)) text_fields_.clear();

    const bool is_new = header_.key_length == 0;
    if (is_new) {
        header_.nullable = std::ranges::any_of(
            fields_in(syntax(), schema_), [&](const std::string& name) { return schema_[name].nullable; });
        const bool is_integer = field_ && schema_[*field_].type == FieldType::integer;
        header_.key_length = header_.nullable ? 1 : 0;
        header_.key_length += type_ == Type::text      ? text::length(sample.text())
                              : type_ == Type::logical ? 1
                              : is_integer             ? 4
                                                       : 8;
    }
    const bool fits = type_ == Type::text ? value_length() > 0
                      : type_ == Type::logical
                          ? value_length() == 1
                          : value_length() == 8 || (value_length() == 4 && type_ == Type::number);
    if (!fits || header_.key_length > longest_key)
        fail(Errc::invalid_key, "its key cannot have {} bytes", header_.key_length);
}

std::string Key::of(const Row& row) const {
    if (text_fields_.empty()) return encode(field_ ? row.value(*field_) : expression_.value(row));

    std::string key(header_.nullable ? 1 : 0, not_null);
    for (const std::size_t position : text_fields_) key += row.raw(position);
    key.resize(header_.key_length, ' ');
    return key;
}

std::string Key::encode(const Value& value) const {
    if (value.is_null()) return std::string(header_.key_length, '\0');

    std::string key(header_.nullable ? 1 : 0, not_null);
    if (type_ == Type::text) {
        key += schema_.code_page().encode_nearest(value.text());
        key.resize(header_.key_length, ' ');
    } else if (type_ == Type::logical) {
        key += value.flag() ? 'T' : 'F';
    } else if (type_ != Type::number) {
        const double day_part = value.date_time().second_of_day() / double{DateTime::seconds_per_day};
        append_double(key, value.date().julian() + day_part);
    } else if (value_length() == 4) {
        append_be<std::uint32_t>(key, static_cast<std::uint32_t>(value.integer()) ^ 0x80000000U);
    } else if (field_ && schema_[*field_].type == FieldType::currency) {
        append_be<std::uint64_t>(key,
                                 static_cast<std::uint64_t>(value.number().rounded(4).units()) ^ top_bit);
    } else {
        append_double(key, value.number().to_double());
    }
    return key;
}

std::optional<std::string> Key::start_of(const Syntax& subject, const Value& value, Match match) const {
    if (filter_ || header_.unique || value.type() != type_) return std::nullopt;

    std::size_t length = header_.key_length;
    if (!subject.same_as(syntax())) {
        // A tag on `a + b` also finds the rows of one `a`.
        const Syntax* first = &syntax();
        while (is_sum(*first)) first = &first->operands[0];
        const std::optional<std::size_t> position = plain_field(*first, schema_);
        if (!position || !subject.same_as(*first) || schema_[*position].type != FieldType::character ||
            header_.nullable) {
            return std::nullopt;
        }
        length = schema_[*position].width;
    }
    if (type_ == Type::text && match == Match::prefix) {
        length = std::min(length, text::length(value.text()) + (header_.nullable ? 1 : 0));
    }
    return encode(value).substr(0, length);
}

}  // namespace virmo::db
