#pragma once

#include "platform/expr/expression.h"

namespace virmo::expr {

using Terms = std::vector<TermPtr>;

/// The term of an operator; `and_` and `or_` take any number of operands.
/// Null stands for "unknown": it spreads unless the other operands settle the
/// result.
TermPtr make_operation(Operator op, Terms operands, const Formats& formats);

}  // namespace virmo::expr
