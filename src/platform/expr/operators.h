#pragma once

#include "platform/expr/expression.h"

namespace virmo::expr {

using Terms = std::vector<TermPtr>;

/// The term of an operator. Null stands for "unknown": it spreads unless the other operands settle the
/// result.
TermPtr make_operation(Operator op, Terms operands, const Formats& formats);

/// Whether the whole text fits a pattern in which `any_run` and `any_one` are the wildcards.
bool fits_pattern(std::string_view text, std::string_view pattern, char any_run, char any_one);

}  // namespace virmo::expr
