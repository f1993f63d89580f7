/*
 * Turns a parsed expression into a tree of terms that can be evaluated again and again. `Binder`
 * walks the syntax from the outside in, offers each piece to the scope first, and otherwise builds
 * a constant, an operation, a call or a variable read. Operations and functions over constants are
 * folded into their value on the way. Terms keep references to the environment, so variables,
 * arrays and routines are looked up at evaluation, while the language's own functions are chosen
 * at binding. `TYPE` and `EVALUATE` come back to the binder at evaluation, under a shared limit on
 * nesting.
 */
#include "platform/expr/expression.h"

#include <algorithm>
#include <array>

#include "platform/expr/functions.h"
#include "platform/expr/names.h"
#include "platform/expr/operators.h"

namespace virmo::expr {
namespace {

// `nesting` starts at 0 and is refused at 6, so six texts may be open inside one another and a
// seventh fails.
constexpr int deepest_evaluation = 6;
constexpr std::size_t shortest_abbreviation = 4;

/// A term that hands the values of its operands to a function.
template <typename Apply>
class Application final : public Term {
public:
    Application(Terms operands, Apply apply) : operands_(std::move(operands)), apply_(std::move(apply)) {}

    // Evaluates every operand, from left to right, before the function sees any. The arguments
    // live only for the call, so `apply_` must not keep a reference to them.
    Value value() const override {
        // The usual numbers of arguments need no allocation.
        switch (operands_.size()) {
            case 1: return apply_(std::array{operand(0)});
            case 2: return apply_(std::array{operand(0), operand(1)});
            case 3: return apply_(std::array{operand(0), operand(1), operand(2)});
            default: break;
        }
        // Reached with four or more operands, and also with none, which yields an empty list.
        std::vector<Value> values;
        for (const TermPtr& term : operands_) values.push_back(term->value());
        return apply_(values);
    }

private:
    Value operand(std::size_t index) const { return operands_[index]->value(); }

    Terms operands_;
    Apply apply_;
};

template <typename Apply>
TermPtr application(Terms operands, Apply apply) {
    return std::make_unique<Application<Apply>>(std::move(operands), std::move(apply));
}

/// Pairs of a condition and its result, then perhaps the result when none holds. Only one result is
/// evaluated.
class Choice final : public Term {
public:
    explicit Choice(Terms terms) : terms_(std::move(terms)) {}

    Value value() const override {
        // The bound `i + 1` keeps a lone last term out of the pairs. Of three terms only the first
        // two form a pair and the third is the fallback; of four there are two pairs, and null
        // results when neither condition holds.
        for (std::size_t i = 0; i + 1 < terms_.size(); i += 2) {
            if (terms_[i]->holds()) return terms_[i + 1]->value();
        }
        return terms_.size() % 2 == 1 ? terms_.back()->value() : Value();
    }

private:
    Terms terms_;
};

// True for an empty list as well, so a call without arguments counts as constant unless its
// function is marked `changing`.
bool all_constant(const Terms& terms) {
    return std::ranges::all_of(terms, [](const TermPtr& term) { return term->constant() != nullptr; });
}

/// A piece that fails stays as it is: the branch that it stands in may never be taken.
TermPtr folded(TermPtr term) {
    // The assignment happens only after `value` has succeeded. In `IIF(.F., 1/0, 2)` the division
    // fails here, remains an ordinary term and is never evaluated.
    attempt([&] { term = make_constant(term->value()); });
    return term;
}

/// The type letter of an expression: O for an object, U for one that has no value.
std::string type_letter(const Syntax& syntax, const Term& term, const Variables& variables) {
    std::string letter = "U";
    // Finds the type by really evaluating the term, so routines in it do run. A failure is an
    // answer here, not an error.
    if (attempt([&] { letter = letter_of(term.value().type()); })) return letter;
    // An object cannot be read as a value, so its name arrives here after the failed evaluation
    // and is looked up among the objects.
    return syntax.kind == Syntax::Kind::name && find_object(syntax.names, variables) != nullptr ? "O" : "U";
}

/// Counts the evaluation of a text inside another, so that one which names itself comes to an end.
Override<int> nested(Environment& environment) {
    // The caller must hold the result in a local for as long as the inner text is evaluated,
    // because the raised count lasts only as long as that guard.
    if (environment.nesting >= deepest_evaluation)
        fail(Errc::invalid_argument, "Evaluations are nested too deeply");
    return {environment.nesting, environment.nesting + 1};
}

template <typename Entry>
const Entry* find_named(std::span<const Entry> entries, std::string_view name, bool abbreviated) {
    // The first match wins, so the order of a table decides which entry an ambiguous abbreviation
    // means.
    const auto found = std::ranges::find_if(entries, [&](const Entry& entry) {
        return abbreviated ? entry.name.starts_with(name) : entry.name == name;
    });
    return found == entries.end() ? nullptr : &*found;
}

template <typename Entry>
void check_argument_count(const Entry& entry, const Syntax& call) {
    // Both limits are inclusive. `any_number` is an ordinary maximum of 255, so a longer list is
    // refused too.
    if (call.operands.size() < entry.fewest_arguments || call.operands.size() > entry.most_arguments) {
        fail(Errc::invalid_argument, "Wrong number of arguments for {} at position {}",
             text::upper(entry.name), call.position);
    }
}

// Holds no more than a reference and a pointer, so terms that must bind text later can carry a
// copy of it.
class Binder {
public:
    Binder(Environment& environment, Scope* scope) : environment_(environment), scope_(scope) {}

    TermPtr term(const Syntax& syntax) const {
        if (scope_ != nullptr) {
            // Asking before the operands are bound lets the scope take a whole comparison; if it
            // declines, its parts are offered in turn as `term` recurses.
            if (TermPtr resolved = scope_->resolve(syntax)) return resolved;
        }
        switch (syntax.kind) {
            case Syntax::Kind::literal: return make_constant(syntax.value);
            case Syntax::Kind::operation: return operation(syntax.op, syntax);
            case Syntax::Kind::call: return call(syntax);
            case Syntax::Kind::name: break;
        }
        // The names are copied because the syntax may be gone by the time the term is evaluated;
        // the variables are referenced so that each read sees their present values.
        return make_term([names = syntax.names, &variables = environment_.variables] {
            return read_name(names, variables);
        });
    }

private:
    /// What is written as a function but needs more than the values of its arguments.
    struct Form {
        std::string_view name;
        std::size_t fewest_arguments;
        std::size_t most_arguments;
        TermPtr (Binder::*bind)(const Syntax&) const;
    };

    static std::span<const Form> forms() {
        // These are searched before the function tables. `BETWEEN`, `INLIST` and `ISNULL` become
        // operations, just like those written with an operator, so a scope and the folding treat
        // their parts alike.
        static constexpr Form all[] = {
            {"iif", 3, 3, &Binder::choice},
            {"icase", 2, Function::any_number, &Binder::choice},
            {"between", 3, 3, &Binder::as_operation<Operator::between>},
            {"inlist", 2, Function::any_number, &Binder::as_operation<Operator::in_list>},
            {"isnull", 1, 1, &Binder::as_operation<Operator::is_null>},
            {"evaluate", 1, 1, &Binder::evaluation},
            {"type", 1, 1, &Binder::type_of_text},
            {"vartype", 1, 1, &Binder::type_of_operand},
        };
        return all;
    }

    Terms operands(const Syntax& syntax) const {
        Terms terms;
        // A chain of conditions is bound as one list: `a .AND. b .AND. c` gives three operands
        // instead of a pair inside a pair.
        if (syntax.kind == Syntax::Kind::operation && syntax.op == Operator::and_) {
            for (const Syntax* condition : conjuncts(syntax)) terms.push_back(term(*condition));
        } else {
            for (const Syntax& operand : syntax.operands) terms.push_back(term(operand));
        }
        return terms;
    }

    TermPtr operation(Operator op, const Syntax& syntax) const {
        Terms terms = operands(syntax);
        // Must be found out before the terms are moved into the operation.
        const bool constant = all_constant(terms);
        TermPtr result = make_operation(op, std::move(terms), environment_.formats);
        return constant ? folded(std::move(result)) : std::move(result);
    }

    template <Operator op>
    TermPtr as_operation(const Syntax& syntax) const {
        return operation(op, syntax);
    }

    /// The language's names come first, then the program's, then the language's abbreviated.
    TermPtr call(const Syntax& syntax) const {
        // A dotted name never means a function of the language, so `M.SECONDS()` reaches a routine
        // that the plain name would not.
        if (syntax.names.size() > 1) return named_call(syntax);

        const std::string& name = syntax.names[0];
        if (TermPtr own = own_call(syntax, false)) return own;
        // A routine called `seco` therefore wins over the abbreviation of `seconds`, but one
        // called `seconds` is hidden by the full name. The routine or array has to exist at
        // binding for a plain name to be accepted.
        if (environment_.routines.contains(name) || environment_.variables.array(name) != nullptr)
            return named_call(syntax);
        if (name.size() >= shortest_abbreviation) {
            if (TermPtr own = own_call(syntax, true)) return own;
        }
        fail(Errc::unknown_name, "Function {} at position {} is not found", name, syntax.position);
    }

    TermPtr named_call(const Syntax& syntax) const {
        // Never folded, even over constants: what the name stands for is looked up at each
        // evaluation and may change in between.
        return application(operands(syntax),
                           [names = syntax.names, &environment = environment_](Arguments arguments) {
                               return call_name(names, arguments, environment);
                           });
    }

    TermPtr own_call(const Syntax& syntax, bool abbreviated) const {
        if (const Form* form = find_named(forms(), syntax.names[0], abbreviated)) {
            // Checked before binding because forms rely on it: `type_of_operand`, for one, takes
            // the first operand without looking.
            check_argument_count(*form, syntax);
            return (this->*form->bind)(syntax);
        }
        for (const auto table :
             {general_functions(), text_functions(), number_functions(), date_functions()}) {
            if (const Function* found = find_named(table, syntax.names[0], abbreviated))
                return function(*found, syntax);
        }
        return nullptr;
    }

    TermPtr function(const Function& called, const Syntax& syntax) const {
        check_argument_count(called, syntax);
        Terms terms = operands(syntax);
        const bool constant = called.nature != Function::Nature::changing && all_constant(terms);
        // `called` is captured by reference, so the tables must outlive every term; that is why
        // they are constants of the program.
        TermPtr result =
            application(std::move(terms), [&called, &environment = environment_](Arguments arguments) {
                // Answers null without calling the function, so a function that is not marked
                // `takes_null` may read its arguments without a null check.
                const bool unknown = called.nature != Function::Nature::takes_null &&
                                     std::ranges::any_of(arguments, &Value::is_null);
                return unknown ? Value() : called.apply({arguments, environment});
            });
        return constant ? folded(std::move(result)) : std::move(result);
    }

    // Stays a term even when all its parts are constants, so an operation around it is not folded
    // either.
    TermPtr choice(const Syntax& syntax) const { return std::make_unique<Choice>(operands(syntax)); }

    TermPtr evaluation(const Syntax& syntax) const {
        // Copies the binder, since the one made in `bind` is gone by then. The text is parsed and
        // bound anew at each evaluation, as it may differ every time.
        return application(operands(syntax), [*this](Arguments arguments) {
            const auto deeper = nested(environment_);
            return term(parse(arguments[0].text()))->value();
        });
    }

    TermPtr type_of_text(const Syntax& syntax) const {
        return application(operands(syntax), [*this](Arguments arguments) -> Value {
            // Stands outside the `attempt`, so nesting too deeply is reported as an error and not
            // as the letter U.
            const auto deeper = nested(environment_);
            const std::string& written = arguments[0].text();
            std::string letter = "U";
            // Bad syntax and unknown functions leave the letter at U, as does a value that cannot
            // be worked out.
            attempt([&] {
                const Syntax inner = parse(written);
                letter = type_letter(inner, *term(inner), environment_.variables);
            });
            return letter;
        });
    }

    TermPtr type_of_operand(const Syntax& syntax) const {
        const Syntax& operand = syntax.operands[0];
        // The term is shared rather than uniquely owned because `make_term` takes a
        // `std::function`, which must be copyable. The syntax comes along so that a name can still
        // be recognized as an object.
        return make_term(
            [operand, bound = std::shared_ptr<const Term>(term(operand)),
             &variables = environment_.variables] { return Value(type_letter(operand, *bound, variables)); });
    }

    Environment& environment_;
    Scope* scope_;
};

}  // namespace

TermPtr bind(const Syntax& syntax, Environment& environment, Scope* scope) {
    return Binder(environment, scope).term(syntax);
}

Value evaluate(std::string_view text, Environment& environment, Scope* scope) {
    // The term lives just long enough to give its value. This outermost text does not count toward
    // `nesting`; only texts evaluated from within do.
    return expr::bind(parse(text), environment, scope)->value();
}

}  // namespace virmo::expr
