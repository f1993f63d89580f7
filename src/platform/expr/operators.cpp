/*
 * Turns an operator and the terms of its operands into one term that can be evaluated again and
 * again. `make_operation` picks the shape: `Calculation` for arithmetic, `Junction` for `.AND.`
 * and `.OR.`, `Condition` around a lambda for the tests. Null travels through the logical ones as
 * an empty `Truth` and becomes a null `Value` again at the end, while `holds` takes it for false.
 * The finished term owns its operands but keeps only a reference to the `Formats`, which must
 * outlive it.
 */
#include "platform/expr/operators.h"

#include <algorithm>

#include "platform/expr/arithmetic.h"

namespace virmo::expr {
namespace {

/// Nothing when it is unknown.
using Truth = std::optional<bool>;

Truth truth_of(const Value& value) {
    // Null is sorted out first, so `flag` is read only from a value that is there.
    return value.is_null() ? Truth() : value.flag();
}

Value value_of(Truth truth) {
    return truth ? Value(*truth) : Value();
}

/// Hands a term's value to a function, without the copy when it is a constant.
class Operand {
public:
    // `term_` is declared before `constant_` and so is initialised first; `constant_` has to be
    // asked of the member, as the parameter has been moved from. The pointer stays good when an
    // `Operand` is moved, because the term itself stays where it is on the heap.
    explicit Operand(TermPtr term) : term_(std::move(term)), constant_(term_->constant()) {}

    template <typename Use>
    auto with(Use&& use) const {
        // A computed value is a temporary that lives only until `use` returns, so `use` must not
        // hand out a reference into it.
        return constant_ != nullptr ? use(*constant_) : use(term_->value());
    }

private:
    TermPtr term_;
    const Value* constant_;
};

/// A logical term made of a function that gives its `Truth`.
template <typename Test>
class Condition final : public Term {
public:
    explicit Condition(Test test) : test_(std::move(test)) {}

    Value value() const override { return value_of(test_()); }
    bool holds() const override { return test_().value_or(false); }

private:
    Test test_;
};

// The lambda keeps its own type as `Test` because it may own move-only terms, which
// `std::function` would not accept.
template <typename Test>
TermPtr condition(Test test) {
    return std::make_unique<Condition<Test>>(std::move(test));
}

/// `.AND.`, which a false operand decides, or `.OR.`, which a true one does.
template <bool deciding>
class Junction final : public Term {
public:
    explicit Junction(Terms terms) : terms_(std::move(terms)) {}

    Value value() const override {
        // Starts from the answer that stands if no operand decides. An unknown operand erases it,
        // yet the loop goes on, since a later one may still decide: null `.AND.` false is false,
        // null `.AND.` true is null.
        Truth result = !deciding;
        for (const TermPtr& term : terms_) {
            const Truth truth = truth_of(term->value());
            if (truth == deciding) return deciding;
            if (!truth) result.reset();
        }
        return value_of(result);
    }
    // Agrees with `value`, but may stop sooner: an unknown operand of `.AND.` already counts as
    // false here, and neither null nor false would hold.
    bool holds() const override {
        for (const TermPtr& term : terms_) {
            if (term->holds() == deciding) return deciding;
        }
        return !deciding;
    }

private:
    Terms terms_;
};

// Arithmetic on two operands, null as soon as either is null. `calculate_` therefore never meets a
// null.
template <typename Calculate>
class Calculation final : public Term {
public:
    Calculation(Terms terms, Calculate calculate)
        : left_(std::move(terms[0])), right_(std::move(terms[1])), calculate_(calculate) {}

    Value value() const override {
        // The left value is owned here so that it can be moved into the calculation, while the
        // right one is only borrowed. The right operand is evaluated even when the left is null.
        Value left = left_->value();
        return right_.with([&](const Value& right) -> Value {
            if (left.is_null() || right.is_null()) return {};
            return calculate_(std::move(left), right);
        });
    }

private:
    TermPtr left_;
    Operand right_;
    Calculate calculate_;
};

template <typename Calculate>
TermPtr calculation(Terms terms, Calculate calculate) {
    return std::make_unique<Calculation<Calculate>>(std::move(terms), calculate);
}

TermPtr numeric(Terms terms, Decimal (*calculate)(const Decimal&, const Decimal&)) {
    return calculation(std::move(terms), [calculate](const Value& left, const Value& right) {
        return calculate(left.number(), right.number());
    });
}

// The frame of the tests on two operands: a null on either side gives "unknown" without calling
// `test`, so the tests themselves need no check for null.
template <typename Test>
TermPtr comparison(Terms terms, Test test) {
    return condition([left = Operand(std::move(terms[0])), right = Operand(std::move(terms[1])), test] {
        return left.with([&](const Value& first) {
            return right.with([&](const Value& second) {
                return first.is_null() || second.is_null() ? Truth() : test(first, second);
            });
        });
    });
}

template <Match match>
bool equal(const Value& left, const Value& right) {
    // The type of the left side decides. The match mode matters only for texts; other values go
    // through `compare`.
    return left.is_text() ? matches(left.text(), right.text(), match) : compare(left, right) == 0;
}

/// In step with `=`: account "321001" is neither above nor below "321", so it lies between "311" and "321".
std::weak_ordering order(const Value& left, const Value& right, const Formats& formats) {
    // The match must come before the collation, which alone would put "321001" after "321" and
    // make `<=` fail where `=` holds.
    if (left.is_text() && matches(left.text(), right.text())) return std::weak_ordering::equivalent;
    return compare(left, right, formats.collation);
}

template <bool (*wanted)(std::partial_ordering)>
TermPtr ordering(Terms terms, const Formats& formats) {
    return comparison(std::move(terms), [&formats](const Value& left, const Value& right) {
        return wanted(order(left, right, formats));
    });
}

// Null bounds leave room for a clear answer: 5 between null and 3 is false, 5 between null and 9
// is unknown. The subject is evaluated once, and the upper bound only if the lower one has not
// already failed.
TermPtr between(Terms terms, const Formats& formats) {
    return condition([subject = std::move(terms[0]), low = Operand(std::move(terms[1])),
                      high = Operand(std::move(terms[2])), &formats]() -> Truth {
        const Value value = subject->value();
        if (value.is_null()) return {};
        const auto not_beyond = [&](std::weak_ordering side) {
            // `side` is captured by copy because the returned lambda outlives that parameter;
            // `value` and `formats` are still alive when it runs.
            return [&, side](const Value& bound) {
                return bound.is_null() ? Truth() : order(value, bound, formats) != side;
            };
        };
        const Truth above = low.with(not_beyond(std::weak_ordering::less));
        if (above == false) return false;
        const Truth below = high.with(not_beyond(std::weak_ordering::greater));
        // `above` is true or unknown by now, and the bare name asks only whether it is known. If
        // it is, `below` is the answer; if not, only a false `below` settles the result.
        return above || below == false ? below : Truth();
    });
}

TermPtr in_list(Terms terms) {
    std::vector<Operand> candidates;
    // The first term is the subject, so the candidates start at 1.
    for (std::size_t i = 1; i < terms.size(); ++i) candidates.emplace_back(std::move(terms[i]));

    return condition([subject = std::move(terms[0]), candidates = std::move(candidates)]() -> Truth {
        const Value value = subject->value();
        if (value.is_null()) return {};
        // A null candidate turns "not found" into "unknown", but the search goes on: 1 in (null,
        // 1) is true, 2 in (1, null) is unknown.
        Truth result = false;
        for (const Operand& candidate : candidates) {
            const Truth found = candidate.with([&](const Value& other) {
                return other.is_null() ? Truth() : equal<Match::prefix>(value, other);
            });
            if (found == true) return true;
            if (!found) result.reset();
        }
        return result;
    });
}

TermPtr inversion(TermPtr operand) {
    return condition([operand = std::move(operand)] {
        const Truth truth = truth_of(operand->value());
        // Unknown stays unknown, so neither a test on null nor its inversion holds.
        return truth ? Truth(!*truth) : truth;
    });
}

bool contained_in(const Value& part, const Value& whole) {
    // An empty part counts as contained in nothing.
    return text::contains(whole.text(), part.text()) && !part.text().empty();
}

bool like(const Value& subject, const Value& pattern) {
    // Trailing blanks are dropped on both sides, so the padding of a fixed-width text does not
    // spoil a match.
    return text::fits_pattern(text::trim_right_view(subject.text()), text::trim_right_view(pattern.text()),
                              '%', '_');
}

}  // namespace

TermPtr make_operation(Operator op, Terms operands, const Formats& formats) {
    switch (op) {
        // Negation is multiplication by an added second operand of -1, which also makes null stay
        // null.
        case Operator::negate: operands.push_back(make_constant(-1)); [[fallthrough]];
        case Operator::multiply: return numeric(std::move(operands), product);
        case Operator::divide: return numeric(std::move(operands), quotient);
        case Operator::modulo: return numeric(std::move(operands), modulo);
        case Operator::power: return numeric(std::move(operands), power);
        case Operator::add: return calculation(std::move(operands), add);
        case Operator::subtract: return calculation(std::move(operands), subtract);
        case Operator::not_: return inversion(std::move(operands[0]));
        case Operator::and_: return std::make_unique<Junction<false>>(std::move(operands));
        case Operator::or_: return std::make_unique<Junction<true>>(std::move(operands));
        case Operator::equal: return comparison(std::move(operands), equal<Match::prefix>);
        case Operator::exact_equal: return comparison(std::move(operands), equal<Match::exact>);
        // Only the test is inverted, inside `comparison`, so a null operand still gives "unknown"
        // and not true.
        case Operator::not_equal: return comparison(std::move(operands), std::not_fn(equal<Match::prefix>));
        case Operator::less: return ordering<std::is_lt>(std::move(operands), formats);
        case Operator::less_equal: return ordering<std::is_lteq>(std::move(operands), formats);
        case Operator::greater: return ordering<std::is_gt>(std::move(operands), formats);
        case Operator::greater_equal: return ordering<std::is_gteq>(std::move(operands), formats);
        case Operator::contained_in: return comparison(std::move(operands), contained_in);
        case Operator::like: return comparison(std::move(operands), like);
        case Operator::between: return between(std::move(operands), formats);
        case Operator::in_list: return in_list(std::move(operands));
        // Leaves the switch for the one test that looks at null itself and whose answer is
        // therefore always known.
        case Operator::is_null: break;
    }
    return condition([operand = std::move(operands[0])] { return Truth(operand->value().is_null()); });
}

}  // namespace virmo::expr
