#pragma once

#include "platform/db/row.h"
#include "platform/expr/expression.h"

namespace virmo::db {

/// A field of whichever row a pointer shows at the time. While it shows none, the field is null.
struct FieldPlace {
    const Row* const& row;
    const Schema& schema;
    std::size_t position;
};

expr::TermPtr field_term(const FieldPlace& place);

/// The term of a comparison whose first operand is this field; null for any other operation. Against a
/// constant or a variable it mostly compares the stored bytes.
expr::TermPtr field_comparison(const expr::Syntax& piece, const FieldPlace& place,
                               expr::Environment& environment, expr::Scope& scope);

}  // namespace virmo::db
