/*
 * Computes with numbers, dates and texts while keeping numeric results within the digits that a
 * `Decimal` can hold. `quotient`, and `product` for long fractions, count the whole digits first
 * and spend what is left of `safe_digits` on decimals; `power` is built on both. `add` and
 * `subtract` choose their meaning by the operands' types, the left one first, and pass the size of
 * a joined text through `checked_size` before building it.
 */
#include "platform/expr/arithmetic.h"

#include <algorithm>
#include <cmath>

#include "platform/base/error.h"
#include "platform/base/text.h"

namespace virmo::expr {
namespace {

/// Digits that a `Decimal` holds whatever they are.
constexpr int safe_digits = 37;
constexpr std::size_t longest_text = 16'000'000;

Decimal with_at_most(const Decimal& number, int places) {
    return number.places() > places ? number.rounded(places) : number;
}

Value moved(const Value& date, const Decimal& distance) {
    if (date.type() == Type::date) return date.date().plus_days(distance.to_integer());
    return date.date_time().plus_seconds(distance.to_integer());
}

}  // namespace

// Counts the digits without regard to the point, then takes off the decimals: 12.34 has units
// 1234, so 4 - 2 = 2, while 0.05 gives 1 - 2, raised to 0.
int whole_digits(const Decimal& number) {
    int digits = 0;
    const Decimal::Units units = number.abs().units();
    for (Decimal::Units limit = 1; limit <= units; limit *= 10) {
        // Stops at the 38th digit, before `limit` is multiplied again and could overflow.
        if (++digits > safe_digits) break;
    }
    return std::max(digits - number.places(), 0);
}

Decimal product(const Decimal& left, const Decimal& right) {
    if (left.places() + right.places() <= generous_places) return left * right;

    // Quotients bring long fractions. The longer gives up its last digits until the product has room.
    const int room =
        std::clamp(safe_digits - whole_digits(left) - whole_digits(right), 0, Decimal::max_places);
    // For 12 whole digits and 16 decimals times 10 whole digits and 4 decimals, `room` is 37 - 22
    // = 15, so the left is cut to 11 decimals and the right keeps its 4.
    int left_places = left.places();
    int right_places = right.places();
    while (left_places + right_places > room) --(left_places > right_places ? left_places : right_places);
    return with_at_most(left.rounded(left_places) * right.rounded(right_places), generous_places);
}

Decimal quotient(const Decimal& dividend, const Decimal& divisor) {
    // A trial division without decimals shows how many digits the whole part takes; what remains,
    // up to 16, may go to decimals.
    const int most_whole_digits = whole_digits(dividend.divided_by(divisor, 0));
    const int places = std::clamp(safe_digits - most_whole_digits, 0, generous_places);
    const Decimal shortest = dividend.divided_by(divisor, places).normalized();
    // Restores zeros that `normalized` dropped, as far as the dividend had them: 1.00 / 2 gives
    // 0.50, while 10 / 4 stays 2.5.
    return shortest.rounded(std::max(shortest.places(), std::min(dividend.places(), places)));
}

Decimal modulo(const Decimal& dividend, const Decimal& divisor) {
    // The sign rule rests on rounding the quotient to the lower whole number: -7 and 3 give -3 and
    // so 2, where a cut toward zero would give -1.
    return dividend - divisor * dividend.divided_by(divisor, 0, Rounding::down);
}

Decimal power(const Decimal& base, const Decimal& exponent) {
    if (!exponent.is_whole()) {
        if (base.sign() < 0) fail(Errc::invalid_argument, "A negative number has no root");
        return with_at_most(Decimal::from_double(std::pow(base.to_double(), exponent.to_double())),
                            generous_places);
    }
    // Squares and multiplies, so the steps grow with the exponent's bits: for 3 to the 5th,
    // `result` takes 3, `square` goes to 9 and 81, and `result` becomes 243. An exponent of 0
    // leaves 1.
    Decimal result = 1;
    Decimal square = base;
    for (std::int64_t rest = exponent.abs().to_integer(); rest > 0; rest /= 2) {
        if (rest % 2 == 1) result = product(result, square);
        // Skips the square after the last bit, which nothing would use and which could overflow.
        if (rest > 1) square = product(square, square);
    }
    return exponent.sign() < 0 ? quotient(1, result) : result;
}

Value add(Value left, const Value& right) {
    if (left.is_text()) {
        checked_size(left.text().size() + right.text().size());
        return std::move(left).text() + right.text();
    }
    if (left.has_date()) return moved(left, right.number());
    if (right.has_date()) return moved(right, left.number());
    return left.number() + right.number();
}

Value subtract(const Value& left, const Value& right) {
    if (left.is_text()) {
        const std::size_t size = checked_size(left.text().size() + right.text().size());
        // "ab  " less "cd" is "abcd", then padded to the 6 characters that both had together.
        std::string joined = text::trim_right(left.text()) + right.text();
        joined.resize(size, ' ');
        return joined;
    }
    if (!left.has_date()) return left.number() - right.number();
    if (!right.has_date()) return moved(left, -right.number());

    // An empty date has no distance to anything, so the answer is 0 rather than a huge count.
    if (left.is_empty() || right.is_empty()) return 0;
    if (left.type() == Type::date && right.type() == Type::date) return left.date() - right.date();
    return left.date_time() - right.date_time();
}

std::size_t checked_size(const Decimal& size) {
    // Compared as a `Decimal`, before the conversion, so even a size beyond any integer type is
    // refused properly.
    if (size > longest_text) fail(Errc::text_does_not_fit, "The text is too long");
    return size.sign() < 0 ? 0 : size.to_integer();
}

}  // namespace virmo::expr
