#pragma once

#include <optional>

#include "platform/expr/syntax.h"
#include "platform/expr/tokens.h"

namespace virmo::expr {

/// Reads expressions out of a longer text. The parser of a statement derives from it.
class Parser {
public:
    explicit Parser(std::string_view text) : tokens(text) {}
    virtual ~Parser() = default;

    /// Takes the longest expression that starts at the next token.
    Syntax expression();

    Tokens tokens;

protected:
    /// Asked first wherever an operand may stand: takes one that only the statement knows.
    virtual std::optional<Syntax> special_operand() { return std::nullopt; }

    /// Gives a piece its operands. Rejects a tree that grows too high.
    Syntax with_operands(Syntax piece, std::vector<Syntax> operands) const;

private:
    /// An expression whose operators all bind at least as tightly as `level`.
    Syntax expression(int level);
    Syntax prefixed();
    Syntax operand();
    Syntax name_or_call();
    std::vector<Syntax> list(std::string_view closing);

    bool at_predicate() const;
    /// The rest of IS NULL, BETWEEN, IN or LIKE.
    Syntax predicate(Syntax subject);

    template <typename... Operands>
    Syntax operation(Operator op, std::size_t position, Operands... operands) const;

    int depth_ = 0;
};

}  // namespace virmo::expr
