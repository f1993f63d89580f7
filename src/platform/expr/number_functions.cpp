/*
 * Supplies the numeric built-ins of the expression language as one constant table. Each row gives
 * a name, the fewest and the most arguments, and a routine that reads them from a `Call` and
 * returns a `Value`.
 */
#include <algorithm>

#include "platform/expr/arithmetic.h"
#include "platform/expr/functions.h"

namespace virmo::expr {
namespace {

Value number_text(const Call& call) {
    // The width defaults to 10 and the decimals to 0. The width goes through `checked_size` before
    // it is narrowed to `int`.
    const auto width = static_cast<int>(checked_size(call.integer(1, 10)));
    return call.formats().number_text(call.number(0), width, call.integer(2, 0));
}

/// Reads the point of the settings as well as the full stop.
Value leading_number(const Call& call) {
    std::string digits = call.text(0);
    // With a comma as the point, "12,5" becomes "12.5" before it is read.
    std::ranges::replace(digits, call.formats().point, '.');
    return Decimal::leading(digits);
}

using C = const Call&;

// For -2.5, `int` gives -2, `ceiling` -2 and `floor` -3.
constexpr Function functions[] = {
    {"str", 1, 3, number_text},
    {"val", 1, 1, leading_number},
    {"abs", 1, 1, [](C c) -> Value { return c.number(0).abs(); }},
    {"sign", 1, 1, [](C c) -> Value { return c.number(0).sign(); }},
    {"int", 1, 1, [](C c) -> Value { return c.number(0).rounded(0, Rounding::toward_zero); }},
    {"ceiling", 1, 1, [](C c) -> Value { return c.number(0).rounded(0, Rounding::up); }},
    {"floor", 1, 1, [](C c) -> Value { return c.number(0).rounded(0, Rounding::down); }},
    {"round", 2, 2,
     [](C c) -> Value { return c.number(0).rounded(std::min(c.integer(1), generous_places)); }},
    {"mod", 2, 2, [](C c) -> Value { return modulo(c.number(0), c.number(1)); }},
    {"sqrt", 1, 1, [](C c) -> Value { return power(c.number(0), 0.5_d); }},
    {"mton", 1, 1, [](C c) -> Value { return c.number(0); }},
    {"ntom", 1, 1, [](C c) -> Value { return c.number(0).rounded(4); }},
};

}  // namespace

std::span<const Function> number_functions() {
    return functions;
}

}  // namespace virmo::expr
