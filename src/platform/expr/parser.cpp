/*
 * Builds a `Syntax` tree by precedence climbing. `expression(level)` reads one operand with its
 * prefixes, then keeps folding in infix operators and predicates for as long as they bind tightly
 * enough, calling itself for the right sides. The pieces are joined by `operation` and
 * `with_operands`, which also track the height of the tree. The methods share the stream in
 * `tokens`: each takes what belongs to it and leaves the next token to its caller.
 */
#include "platform/expr/parser.h"

#include <algorithm>
#include <array>

#include "platform/base/guards.h"

namespace virmo::expr {
namespace {

// Two limits are needed: this one bounds the recursion of the parser, the next the height of the
// tree. A long "1+1+1+..." is read in a loop without nesting, yet each operator adds a level, so
// 501 of them are refused.
constexpr int deepest_nesting = 100;
constexpr int highest_tree = 500;

/// How tightly operators bind, the loosest first.
enum Level { disjunction, conjunction, comparison, sum, product, exponentiation, sign };

struct Infix {
    std::string_view text;
    Level level;
    Operator op;
};

// No operator here has the level `sign`, so `expression(sign)` reads a prefixed operand and
// nothing after it.
constexpr auto infixes = std::to_array<Infix>({
    {"or", disjunction, Operator::or_},
    {"and", conjunction, Operator::and_},
    {"=", comparison, Operator::equal},
    {"==", comparison, Operator::exact_equal},
    {"<>", comparison, Operator::not_equal},
    {"!=", comparison, Operator::not_equal},
    {"#", comparison, Operator::not_equal},
    {"<", comparison, Operator::less},
    {"<=", comparison, Operator::less_equal},
    {"=<", comparison, Operator::less_equal},
    {">", comparison, Operator::greater},
    {">=", comparison, Operator::greater_equal},
    {"=>", comparison, Operator::greater_equal},
    {"$", comparison, Operator::contained_in},
    {"+", sum, Operator::add},
    {"-", sum, Operator::subtract},
    {"*", product, Operator::multiply},
    {"/", product, Operator::divide},
    {"%", product, Operator::modulo},
    {"^", exponentiation, Operator::power},
    {"**", exponentiation, Operator::power},
});

}  // namespace

// The piece may already have operands; the new ones go after them. Its height ends up at least one
// above that of its highest operand.
Syntax Parser::with_operands(Syntax piece, std::vector<Syntax> operands) const {
    for (Syntax& operand : operands) {
        piece.height = std::max(piece.height, operand.height + 1);
        piece.operands.push_back(std::move(operand));
    }
    if (piece.height > highest_tree) tokens.reject("the expression is too long");
    return piece;
}

template <typename... Operands>
Syntax Parser::operation(Operator op, std::size_t position, Operands... operands) const {
    // Filled by moves, one by one; an initializer list would copy whole subtrees.
    std::vector<Syntax> all;
    (all.push_back(std::move(operands)), ...);
    return with_operands({.kind = Syntax::Kind::operation, .op = op, .position = position}, std::move(all));
}

Syntax Parser::expression() {
    return expression(disjunction);
}

Syntax Parser::expression(int level) {
    const Override deeper(depth_, depth_ + 1);
    if (depth_ > deepest_nesting) tokens.reject("the expression is nested too deeply");

    Syntax left = prefixed();
    // Kept apart because `left` is moved away below. An operation is placed where its first
    // operand starts.
    const std::size_t position = left.position;
    while (true) {
        const auto* infix = std::ranges::find(infixes, tokens.peek().text, &Infix::text);
        if (infix != infixes.end() && infix->level >= level) {
            tokens.take();
            // The right side is read one level tighter, so equal operators group from the left:
            // 8-3-2 is (8-3)-2 = 3, and 2^3^2 is (2^3)^2 = 64.
            left = operation(infix->op, position, std::move(left), expression(infix->level + 1));
        } else if (level <= comparison && at_predicate()) {
            // Reached only at the looser levels. In `a + b like c` the right side of the plus is
            // read at `product` and cannot take the LIKE, so the whole sum becomes its subject.
            left = predicate(std::move(left));
        } else {
            return left;
        }
    }
}

Syntax Parser::prefixed() {
    const std::size_t position = tokens.peek().position;
    // Reads on at `comparison`: `not a = b` inverts the comparison, while `not a and b` inverts
    // only `a`.
    if (tokens.accept("not") || tokens.accept("!"))
        return operation(Operator::not_, position, expression(comparison));
    if (tokens.accept("+")) return expression(sign);
    if (!tokens.accept("-")) return operand();

    // A sign binds tighter than a power, so -2^2 is (-2)^2 = 4.
    Syntax negated = expression(sign);
    // A number is negated at once and stays a literal. Names, calls and operations carry a null
    // `value`, so they get an operation instead.
    if (!negated.value.is_number()) return operation(Operator::negate, position, std::move(negated));
    return {.value = -negated.value.number(), .position = position};
}

Syntax Parser::operand() {
    if (std::optional<Syntax> special = special_operand()) return std::move(*special);
    if (tokens.accept("(")) {
        // Parentheses leave no piece of their own, so `(a)` and `a` give the same tree.
        Syntax inner = expression();
        tokens.expect(")");
        return inner;
    }
    const Token& token = tokens.peek();
    if (token.kind == Token::Kind::literal || tokens.at("null")) {
        return {.value = tokens.take().value, .position = token.position};
    }
    // Without this check a misplaced `and` or `or` would be read as a name.
    if (token.kind != Token::Kind::word || tokens.at("and") || tokens.at("or"))
        tokens.reject("a value expected");
    return name_or_call();
}

Syntax Parser::name_or_call() {
    Syntax piece{.kind = Syntax::Kind::name, .position = tokens.peek().position};
    do {
        piece.names.push_back(tokens.expect_word());
    } while (tokens.accept(".") || tokens.accept("->"));

    // `a[1]` gets the names "m" and "a", `a(1)` only "a".
    const bool subscript = tokens.accept("[");
    if (!subscript && !tokens.accept("(")) return piece;
    // Brackets rule out a function.
    if (subscript && piece.names.size() == 1) piece.names.insert(piece.names.begin(), "m");
    piece.kind = Syntax::Kind::call;
    return with_operands(std::move(piece), list(subscript ? "]" : ")"));
}

std::vector<Syntax> Parser::list(std::string_view closing) {
    std::vector<Syntax> items;
    // An empty list is fine for a call such as `f()`; IN refuses it before coming here.
    if (tokens.accept(closing)) return items;
    do {
        items.push_back(expression());
    } while (tokens.accept(","));
    tokens.expect(closing);
    return items;
}

bool Parser::at_predicate() const {
    // Only looks ahead, so a `not` that starts no predicate is left untaken.
    const std::size_t ahead = tokens.at("not") ? 1 : 0;
    return tokens.at("is") || tokens.at("between", ahead) || tokens.at("in", ahead) ||
           tokens.at("like", ahead);
}

Syntax Parser::predicate(Syntax subject) {
    const std::size_t position = subject.position;
    // The order lets one `negated` serve both `is not null` and `not in`, `not like` or `not
    // between`.
    const bool null_test = tokens.accept("is");
    const bool negated = tokens.accept("not");

    Syntax test;
    if (null_test) {
        const Syntax null = operand();
        // A default `Syntax` is a null literal, and `same_as` ignores the position, so just a
        // plain NULL passes.
        if (!null.same_as(Syntax())) tokens.reject("NULL expected after IS");
        test = operation(Operator::is_null, position, std::move(subject));
    } else if (tokens.accept("between")) {
        // Both bounds are read at `sum`, which stops before `and`. The first `and` thus separates
        // the bounds, and a later one joins the next condition.
        Syntax low = expression(sum);
        tokens.expect("and");
        test = operation(Operator::between, position, std::move(subject), std::move(low), expression(sum));
    } else if (tokens.accept("like")) {
        test = operation(Operator::like, position, std::move(subject), expression(sum));
    } else {
        tokens.expect("in");
        tokens.expect("(");
        if (tokens.at(")")) tokens.reject("a value expected");
        // The subject goes in first and the candidates after it, the order that `in_list` in the
        // operators relies on.
        test = with_operands(operation(Operator::in_list, position, std::move(subject)), list(")"));
    }
    if (negated) return operation(Operator::not_, position, std::move(test));
    return test;
}

}  // namespace virmo::expr
