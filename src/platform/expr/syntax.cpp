/*
 * Parses a text that is one whole expression, and offers two helpers on trees: comparison and the
 * split into conditions.
 */
#include "platform/expr/syntax.h"

#include <algorithm>

#include "platform/expr/parser.h"

namespace virmo::expr {

bool Syntax::same_as(const Syntax& other) const {
    // Position and height are left out.
    return kind == other.kind && op == other.op && value == other.value && names == other.names &&
           std::ranges::equal(operands, other.operands, &Syntax::same_as);
}

Syntax parse(std::string_view text) {
    Parser parser(text);
    Syntax syntax = parser.expression();
    // The parser stops at the first token it cannot use; this refuses leftovers as in "a b".
    parser.tokens.expect_end();
    return syntax;
}

std::vector<const Syntax*> conjuncts(const Syntax& condition) {
    if (condition.kind != Syntax::Kind::operation || condition.op != Operator::and_) return {&condition};
    // `a and b and c` gives a, b, c in that order. The pointers lead into `condition`, which must
    // outlive them.
    std::vector<const Syntax*> all = conjuncts(condition.operands[0]);
    for (const Syntax* later : conjuncts(condition.operands[1])) all.push_back(later);
    return all;
}

}  // namespace virmo::expr
