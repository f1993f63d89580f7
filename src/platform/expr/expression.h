#pragma once

#include <memory>

#include "platform/expr/environment.h"
#include "platform/expr/syntax.h"

namespace virmo::expr {

/// A piece of an expression whose names are resolved.
class Term {
public:
    virtual ~Term() = default;

    virtual Value value() const = 0;
    /// Whether the value is true; null is not. Throws `type_mismatch` for anything but a logical.
    virtual bool holds() const;
    /// The value of a term that never changes; null for any other.
    virtual const Value* constant() const { return nullptr; }
};

using TermPtr = std::unique_ptr<const Term>;

/// A term that asks a function each time.
TermPtr make_term(std::function<Value()> value);
TermPtr make_constant(Value value);

/// Gives a meaning to the names that belong to rows.
class Scope {
public:
    virtual ~Scope() = default;

    /// Asked about the pieces of an expression, outermost first: a field, `DELETED()`, an aggregate, or a
    /// whole comparison that it can do faster. Null leaves the piece to the language, the variables and the
    /// routines.
    virtual TermPtr resolve(const Syntax& piece) = 0;
};

/// Resolves the names of an expression once, for any number of evaluations. The term reads variables anew
/// each time; the environment and whatever the scope's terms read must outlive it. Throws `unknown_name` for
/// a function that does not exist. An unknown variable is an error only when it is evaluated, so that
/// `TYPE("x") = "N" .AND. x > 0` works. `TYPE` and `EVALUATE` keep the scope, which must then outlive the
/// term too. Pieces made of constants alone are worked out at once, under the settings of that moment.
TermPtr bind(const Syntax& syntax, Environment& environment, Scope* scope = nullptr);

/// Parses, binds and evaluates in one go.
Value evaluate(std::string_view text, Environment& environment, Scope* scope = nullptr);

}  // namespace virmo::expr
