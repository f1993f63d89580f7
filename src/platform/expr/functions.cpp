/*
 * Supplies the functions that work on values of any type, and the conversion of arguments to `int`
 * that other function tables use through `Call`.
 */
#include "platform/expr/functions.h"

#include <algorithm>

#include "platform/expr/picture.h"

namespace virmo::expr {
namespace {

auto by_collation(const Call& call) {
    // Orders values as the user's collation does. Among equal arguments `MIN` and `MAX` return the
    // earliest.
    return [collation = call.formats().collation](const Value& first, const Value& second) {
        return compare(first, second, collation) < 0;
    };
}

Value transformed(const Call& call) {
    return transform(call[0], call.has(1) ? call.text(1) : "", call.formats());
}

using C = const Call&;
constexpr auto takes_null = Function::Nature::takes_null;

// Without `takes_null`, `NVL(.NULL., 5)` would be answered with null before its function ran; with
// it, index 1 is chosen and gives 5. Both arguments are evaluated beforehand, unlike the branches
// of `IIF`.
constexpr Function functions[] = {
    {"empty", 1, 1, [](C c) -> Value { return c[0].is_empty(); }, takes_null},
    {"isblank", 1, 1, [](C c) -> Value { return c[0].is_empty(); }, takes_null},
    {"nvl", 2, 2, [](C c) { return c[c[0].is_null() ? 1 : 0]; }, takes_null},
    {"evl", 2, 2, [](C c) { return c[c[0].is_empty() ? 1 : 0]; }, takes_null},
    {"min", 2, Function::any_number, [](C c) { return std::ranges::min(c.arguments, by_collation(c)); }},
    {"max", 2, Function::any_number, [](C c) { return std::ranges::max(c.arguments, by_collation(c)); }},
    {"transform", 1, 2, transformed, takes_null},
};

}  // namespace

int Call::integer(std::size_t index) const {
    constexpr int largest = 1'000'000'000;
    // Checked before the cast, since the limit of a thousand million fits an `int` and larger
    // numbers might not. The message counts arguments from 1.
    if (number(index).abs() > largest) fail(Errc::invalid_argument, "Argument {} is out of range", index + 1);
    return static_cast<int>(number(index).to_integer());
}

std::span<const Function> general_functions() {
    return functions;
}

}  // namespace virmo::expr
