#pragma once

#include "platform/db/index_file.h"
#include "platform/db/record.h"
#include "platform/db/row_expression.h"

namespace virmo::db {

/// Turns rows into the keys of one tag: bytes that compare as the values do.
class Key : Pinned {
public:
    /// For a new tag the header's `key_length` is 0, and the key chooses it and `nullable`. Throws when the
    /// expression or the filter needs more than the row and the language's own functions.
    Key(TagHeader header, const Record& blank, expr::Environment& environment, std::string_view table_name);

    const TagHeader& header() const { return header_; }
    const expr::Syntax& syntax() const { return expression_.syntax(); }

    bool includes(const Row& row) const { return !filter_ || filter_->holds(row); }
    std::string of(const Row& row) const;
    bool is_null(std::string_view key) const { return header_.nullable && key[0] == 0; }

    /// What the keys of the rows in which `subject` matches the value begin with. Nothing when this tag
    /// cannot tell. Other rows may have such keys too.
    std::optional<std::string> start_of(const expr::Syntax& subject, const Value& value, Match match) const;

private:
    std::string encode(const Value& value) const;
    std::size_t value_length() const { return header_.key_length - (header_.nullable ? 1 : 0); }

    TagHeader header_;
    const Schema& schema_;
    RowExpression expression_;
    std::unique_ptr<RowExpression> filter_;
    Type type_;
    /// Set when the expression is just one field.
    std::optional<std::size_t> field_;
    /// Set when it is character fields joined by "+", whose bytes are then the key as they stand.
    std::vector<std::size_t> text_fields_;
};

/// The names of the fields of a schema that an expression reads.
std::vector<std::string> fields_in(const expr::Syntax& syntax, const Schema& schema);

}  // namespace virmo::db
