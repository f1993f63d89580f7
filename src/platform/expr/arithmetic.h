#pragma once

#include "platform/base/value.h"

/// The arithmetic of expressions. It is exact wherever the result has at most `generous_places` decimals.
namespace virmo::expr {

constexpr int generous_places = 16;

/// The number of digits before the point; 0 for a fraction.
int whole_digits(const Decimal& number);

Decimal product(const Decimal& left, const Decimal& right);
/// With no more decimals than it needs, and no fewer than the dividend. Throws `division_by_zero`.
Decimal quotient(const Decimal& dividend, const Decimal& divisor);
/// With the sign of the divisor.
Decimal modulo(const Decimal& dividend, const Decimal& divisor);
Decimal power(const Decimal& base, const Decimal& exponent);

/// Adds numbers, joins texts, and moves a date by days or a date-time by seconds.
Value add(Value left, const Value& right);
/// The reverse, and the distance of two dates. Two texts are joined with the first's trailing blanks moved to
/// the end.
Value subtract(const Value& left, const Value& right);

/// Returns the size of a text that is about to be built. Throws `text_does_not_fit` for an absurd one.
std::size_t checked_size(const Decimal& size);

}  // namespace virmo::expr
