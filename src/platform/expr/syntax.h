#pragma once

#include <string>
#include <vector>

#include "platform/base/value.h"

namespace virmo::expr {

enum class Operator {
    // On one operand.
    negate,
    not_,
    is_null,
    // On two.
    add,
    subtract,
    multiply,
    divide,
    modulo,
    power,
    and_,
    or_,
    equal,        ///< `=`: a text need only begin with the right side
    exact_equal,  ///< `==`: trailing blanks aside
    not_equal,
    less,
    less_equal,
    greater,
    greater_equal,
    contained_in,  ///< `$`
    like,          ///< the text, then a pattern with `%` and `_`
    between,       ///< value, low, high
    in_list,       ///< value, then the candidates
};

/// An expression as it was written: a tree whose names mean nothing yet.
struct Syntax {
    enum class Kind {
        literal,  ///< `value`
        name,     ///< `names`: "ucet", or "doklady", "datum", or an object, its members and a property
        call,     ///< `names` and the arguments in `operands`: a function, a method or an element of an array
        operation,  ///< `op` on `operands`
    };

    Kind kind = Kind::literal;
    Value value;
    std::vector<std::string> names;  ///< in lower case
    Operator op = Operator::and_;
    std::vector<Syntax> operands;
    std::size_t position = 0;  ///< of its first character in the text, from 1
    int height = 0;            ///< levels below it; the parser keeps it small enough for any walk to recurse

    /// The same expression, however it was spaced or capitalised.
    bool same_as(const Syntax& other) const;
};

/// Throws a `syntax` error that names the position.
Syntax parse(std::string_view text);

/// The conditions that must all hold: the operands of the outermost `.AND.`s, or the expression itself.
std::vector<const Syntax*> conjuncts(const Syntax& condition);

}  // namespace virmo::expr
