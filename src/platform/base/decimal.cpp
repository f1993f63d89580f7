/*
 * Does exact decimal arithmetic on a 128-bit count of units and a number of decimal places. Text
 * passes through `take_number` and `with_exponent` to become a number; sums and comparisons widen
 * their operands to a common scale, while division and rounding both end in `quotient`. The
 * arithmetic helpers keep results below ten to the power of 38 in magnitude and report larger ones
 * through `overflow`. Digit counts handed to them index the power table, so callers must not pass
 * negative ones.
 */
#include "platform/base/decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>

#include <fmt/format.h>

#include "platform/base/error.h"
#include "platform/base/text.h"

namespace virmo::inline base {
namespace {

using Units = Decimal::Units;
constexpr int max_digits = 38;

// Entry i holds ten to the power of i. The last, ten to the power of 38, still fits a signed
// 128-bit integer, whose limit is about 1.7 times that; one more entry would not.
constexpr auto powers_of_ten = [] {
    std::array<Units, max_digits + 1> powers{1};
    for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
    return powers;
}();

[[noreturn]] void overflow() {
    fail(Errc::numeric_overflow, "Numeric overflow");
}

// Both bounds are exclusive, so 38 nines is the largest magnitude. The range is symmetric, which
// lets callers negate a number in it without overflow.
bool in_range(Units units) {
    return units < powers_of_ten[max_digits] && units > -powers_of_ten[max_digits];
}

Units magnitude(Units units) {
    return units < 0 ? -units : units;
}

std::optional<Units> product(Units left, Units right) {
    Units result = 0;
    // The built-in catches a product that leaves 128 bits; the range check catches one that fits
    // the type but has 39 digits.
    if (__builtin_mul_overflow(left, right, &result) || !in_range(result)) return std::nullopt;
    return result;
}

std::optional<Units> try_shift(Units units, int digits) {
    // Zero returns early because it can be widened by any count, even one past the end of the
    // table.
    if (digits == 0 || units == 0) return units;
    return digits > max_digits ? std::nullopt : product(units, powers_of_ten[digits]);
}

Units shifted(Units units, int digits) {
    if (digits == 0) return units;
    const std::optional<Units> result = try_shift(units, digits);
    if (!result) overflow();
    return *result;
}

/// `dividend` times ten to the power of `digits`, divided and rounded. The product need not fit.
Units quotient(Units dividend, Units divisor, Rounding rounding, int digits = 0) {
    // The sign is taken before both operands become magnitudes, so rounding knows its direction
    // even when the whole part is 0: -1 / 3 rounded down gives -1.
    const bool negative = (dividend < 0) != (divisor < 0);
    if (const std::optional<Units> at_once = try_shift(dividend, digits)) {
        dividend = *at_once;
        digits = 0;
    }
    divisor = magnitude(divisor);
    Units whole = magnitude(dividend) / divisor;
    Units rest = magnitude(dividend) - whole * divisor;
    // Long division for a product too large to form at once, one decimal digit per pass. 7 / 3
    // starts as 2 rest 1 and becomes 23 rest 1. The rest stays below the divisor, so each pass
    // adds a digit from 0 to 9.
    for (; digits > 0; --digits) {
        rest = shifted(rest, 1);
        whole = shifted(whole, 1) + rest / divisor;
        rest %= divisor;
    }

    bool away = false;
    switch (rounding) {
        // Comparing with `divisor - rest` avoids doubling the rest, which could exceed 128 bits.
        // For 25 / 10 the rest 5 equals 10 - 5, so 2 becomes 3.
        case Rounding::half_away_from_zero: away = rest >= divisor - rest; break;
        case Rounding::toward_zero: break;
        case Rounding::away_from_zero: away = true; break;
        case Rounding::down: away = negative; break;
        case Rounding::up: away = !negative; break;
    }
    // An exact quotient stays as it is in every mode. The range is checked after the increment,
    // which can turn 38 nines into a 39-digit number.
    if (away && rest != 0) ++whole;
    if (!in_range(whole)) overflow();
    return negative ? -whole : whole;
}

/// Takes sign, digits and fraction off the front of `text`. Nothing when no digit stands there.
std::optional<Decimal> take_number(std::string_view& text) {
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);

    Units units = 0;
    int places = 0;
    bool in_fraction = false;
    bool any_digit = false;
    for (; !text.empty(); text.remove_prefix(1)) {
        // Only the first point belongs to the number. "1.2.3" yields 1.2 and leaves ".3", which
        // `parse` refuses and `leading` ignores.
        if (text[0] == '.' && !in_fraction) {
            in_fraction = true;
        } else if (!text::is_digit(text[0])) {
            break;
        } else if (units < powers_of_ten[max_digits - 1] && places < Decimal::max_places) {
            units = units * 10 + (text[0] - '0');
            places += in_fraction ? 1 : 0;
            any_digit = true;
        } else if (!in_fraction) {
            // Skipping a whole digit would change the magnitude, so it is an error. A fraction
            // digit without room is dropped, which cuts the number instead of rounding it.
            overflow();
        }
    }
    if (!any_digit) return std::nullopt;
    return Decimal::scaled(negative ? -units : units, places);
}

Decimal with_exponent(const Decimal& number, int exponent) {
    // A positive exponent uses up decimal places: "1.5E3" has 15 units and 1 place, giving -2
    // places and so 15 * 100 = 1500.
    const int places = number.places() - exponent;
    if (places < 0) return Decimal::scaled(shifted(number.units(), -places), 0);
    if (places <= Decimal::max_places) return Decimal::scaled(number.units(), places);
    const int excess = places - Decimal::max_places;
    // With at most 38 digits in the units, such a number is below a tenth of the last place kept,
    // so it is 0. The test also keeps the table index in range.
    if (excess > max_digits) return 0;
    return Decimal::scaled(quotient(number.units(), powers_of_ten[excess], Rounding::half_away_from_zero),
                           Decimal::max_places);
}

}  // namespace

std::optional<Decimal> Decimal::parse(std::string_view text) {
    text = text::trim_view(text);
    const std::optional<Decimal> number = take_number(text);
    if (!number || text.empty()) return number;

    if (text[0] != 'E' && text[0] != 'e') return std::nullopt;
    // `std::from_chars` takes a minus but no plus, so a plus is skipped here, and only before a
    // digit: "1E+-5" stays invalid.
    text.remove_prefix(text.size() > 2 && text[1] == '+' && text::is_digit(text[2]) ? 2 : 1);
    // Sixteen bits keep the later arithmetic on places far from the limits of `int`. An exponent
    // outside them yields nothing, whereas one that makes the number too large throws.
    std::int16_t exponent = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), exponent);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return with_exponent(*number, exponent);
}

// An exponent is not read here: "1.5E3" gives 1.5.
Decimal Decimal::leading(std::string_view text) {
    text = text::trim_view(text);
    return take_number(text).value_or(0);
}

Decimal Decimal::from_double(double number) {
    if (!std::isfinite(number)) overflow();
    std::array<char, 32> digits{};
    const char* end = std::to_chars(digits.begin(), digits.end(), number).ptr;
    // The shortest form may carry an exponent, such as "1e+22", which `parse` accepts. Doubles too
    // large for 38 digits throw there.
    return parse({digits.data(), end}).value();
}

bool Decimal::is_whole() const {
    return units_ % powers_of_ten[places_] == 0;
}

Decimal Decimal::rounded(int places, Rounding rounding) const {
    // Keeps the difference of places within the power table. `places` is not subtracted here, as a
    // very negative argument could overflow `int`.
    if (places > max_places || places_ - max_digits > places) overflow();
    if (places >= places_) return scaled(shifted(units_, places - places_), places);

    const Units kept = quotient(units_, powers_of_ten[places_ - places], rounding);
    // Negative places scale the kept digits back up: 1275 to -2 places is 13 hundreds, stored as
    // 1300 with no places.
    return places >= 0 ? scaled(kept, places) : scaled(shifted(kept, -places), 0);
}

Decimal Decimal::normalized() const {
    Decimal number = *this;
    for (; number.places_ > 0 && number.units_ % 10 == 0; --number.places_) number.units_ /= 10;
    return number;
}

Decimal Decimal::divided_by(const Decimal& divisor, int places, Rounding rounding) const {
    if (divisor.is_zero()) fail(Errc::division_by_zero, "Division by zero");
    if (places < 0 || places > max_places) overflow();

    const Decimal top = normalized();
    const Decimal bottom = divisor.normalized();
    // The power of ten that gives the quotient its places. 1 / 0.25 to 2 places has shift 0 + 2 +
    // 2 = 4, so 10000 / 25 = 400, or 4.00. A negative shift enlarges the divisor instead, so no
    // digit is lost before rounding.
    const int shift = places + bottom.places_ - top.places_;
    return scaled(
        quotient(top.units_, shifted(bottom.units_, std::max(-shift, 0)), rounding, std::max(shift, 0)),
        places);
}

std::int64_t Decimal::to_integer() const {
    const Units whole = places_ == 0 ? units_ : units_ / powers_of_ten[places_];
    // The narrowing cast changes the value exactly when it does not fit 64 bits.
    if (whole != static_cast<std::int64_t>(whole)) overflow();
    return static_cast<std::int64_t>(whole);
}

double Decimal::to_double() const {
    // Both operands are exact doubles here, so the one division rounds correctly.
    constexpr Units exact_limit = Units{1} << std::numeric_limits<double>::digits;
    // Ten to the power of 18 is the largest power of ten that `std::int64_t` holds.
    if (magnitude(units_) < exact_limit && places_ <= 18) {
        return static_cast<double>(static_cast<std::int64_t>(units_)) /
               static_cast<double>(static_cast<std::int64_t>(powers_of_ten[places_]));
    }
    const std::string digits = to_string();
    double number = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return number;
}

std::string Decimal::to_string() const {
    // Padding to one digit more than the places guarantees a digit before the point: 5 units with
    // 2 places become "005", then "0.05".
    std::string digits = fmt::format("{:0{}}", magnitude(units_), places_ + 1);
    if (places_ > 0) digits.insert(digits.size() - places_, 1, '.');
    if (units_ < 0) digits.insert(0, 1, '-');
    return digits;
}

Decimal& Decimal::operator+=(const Decimal& other) {
    const int places = std::max(places_, other.places_);
    Units sum = 0;
    // Two in-range operands can add up to nearly twice ten to the power of 38, beyond 128 bits, so
    // the addition itself is checked too.
    if (__builtin_add_overflow(shifted(units_, places - places_),
                               shifted(other.units_, places - other.places_), &sum) ||
        !in_range(sum)) {
        overflow();
    }
    return *this = scaled(sum, places);
}

Decimal& Decimal::operator*=(const Decimal& other) {
    const auto multiply = [](const Decimal& left, const Decimal& right) -> std::optional<Decimal> {
        const std::optional<Units> units = product(left.units_, right.units_);
        if (!units || left.places_ + right.places_ > max_places) return std::nullopt;
        return scaled(*units, left.places_ + right.places_);
    };
    std::optional<Decimal> result = multiply(*this, other);
    // The first try keeps trailing zeros, as in 1.50 * 2.0 = 3.000. They are given up only when
    // units or places do not fit.
    if (!result) result = multiply(normalized(), other.normalized());
    if (!result) overflow();
    return *this = *result;
}

int Decimal::compare(const Decimal& left, const Decimal& right) {
    if (left.places_ == right.places_)
        return left.units_ < right.units_ ? -1 : left.units_ > right.units_ ? 1 : 0;

    const int places = std::max(left.places_, right.places_);
    // The common scale is the larger of the two, so at most one operand is really shifted and at
    // most one shift can fail.
    const std::optional<Units> first = try_shift(left.units_, places - left.places_);
    const std::optional<Units> second = try_shift(right.units_, places - right.places_);
    // A number too large to be given the other's places is the larger in magnitude.
    if (!first) return left.sign();
    // The sign is reversed because the right operand decides: beside a huge positive number the
    // left one is smaller.
    if (!second) return -right.sign();
    return *first < *second ? -1 : *first > *second ? 1 : 0;
}

Decimal operator""_d(const char* digits) {
    // The literal arrives as it is spelled in the source, digit separators included.
    return Decimal::parse(text::replace_all(digits, "'", "")).value();
}

std::ostream& operator<<(std::ostream& out, const Decimal& number) {
    return out << number.to_string();
}

}  // namespace virmo::inline base
