/*
 * Provides the two basic kinds of `Term`, one that holds a value and one that calls a function,
 * and the default way to test a term as a condition.
 */
#include "platform/expr/expression.h"

namespace virmo::expr {
namespace {

class Constant final : public Term {
public:
    explicit Constant(Value value) : value_(std::move(value)) {}

    Value value() const override { return value_; }
    // Points into the term, so it is good only as long as the term lives.
    const Value* constant() const override { return &value_; }

private:
    Value value_;
};

class Computed final : public Term {
public:
    explicit Computed(std::function<Value()> compute) : compute_(std::move(compute)) {}

    // Nothing is kept: each call computes afresh.
    Value value() const override { return compute_(); }

private:
    std::function<Value()> compute_;
};

}  // namespace

bool Term::holds() const {
    const Value result = value();
    // Null is tested first and counts as not holding.
    return !result.is_null() && result.flag();
}

TermPtr make_term(std::function<Value()> value) {
    return std::make_unique<Computed>(std::move(value));
}

TermPtr make_constant(Value value) {
    return std::make_unique<Constant>(std::move(value));
}

}  // namespace virmo::expr
