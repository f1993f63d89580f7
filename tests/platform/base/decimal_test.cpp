/*
 * Holds Decimal against Python's decimal module over 1000 random pairs, then tries the reading of
 * texts and the limit of 38 digits. The script and results_of write the same cells in the same
 * order, one line for a pair, so a change to one needs the same change in the other.
 */
#include "platform/base/decimal.h"

#include <random>

#include "platform/base/text.h"
#include "support/errors.h"
#include "support/process.h"

namespace virmo {
namespace {

// With 200 digits of precision sums and products stay exact, and a quotient's first rounding lies
// far behind the 18 places shown. The abs drops the sign that Python keeps on a negative zero.
constexpr const char* same_in_python = R"(
import sys
from decimal import *
getcontext().prec = 200
def show(x, places, rounding):
    x = x.quantize(Decimal(1).scaleb(-places), rounding)
    return format(abs(x) if x == 0 else x, 'f')
for a, b in zip(map(Decimal, sys.argv[1::2]), map(Decimal, sys.argv[2::2])):
    cells = [show(x, 20, ROUND_DOWN) for x in (a + b, a - b)] + [show(a * b, 12, ROUND_DOWN), str(int(a < b))]
    for rounding in (ROUND_HALF_UP, ROUND_DOWN, ROUND_UP, ROUND_FLOOR, ROUND_CEILING):
        cells += [show(a, 1, rounding), show(a, -1, rounding), show(a / b, 18, rounding)]
    print(' '.join(cells))
)";

std::string results_of(const Decimal& a, const Decimal& b) {
    // The operands have at most 5 and 11 places, so 20 places cut nothing off a sum, while a
    // product may have 16 and is really cut to 12.
    std::vector<Decimal> results{(a + b).rounded(20), (a - b).rounded(20),
                                 (a * b).rounded(12, Rounding::toward_zero), a < b ? 1 : 0};
    // The order is that of the script. Down and up go toward the infinities, like ROUND_FLOOR and
    // ROUND_CEILING: -0.25 to one place gives -0.3 and -0.2.
    for (const Rounding rounding : {Rounding::half_away_from_zero, Rounding::toward_zero,
                                    Rounding::away_from_zero, Rounding::down, Rounding::up}) {
        results.insert(results.end(),
                       {a.rounded(1, rounding), a.rounded(-1, rounding), a.divided_by(b, 18, rounding)});
    }
    std::vector<std::string> cells;
    for (const Decimal& result : results) cells.push_back(result.to_string());
    return text::join(cells, " ");
}

TEST(Decimal, AgreesWithAnIndependentImplementation) {
    std::mt19937_64 random(1);
    const auto any = [&](int most_places) {
        // The shift by 17 to 62 leaves 47 to 2 bits, so small and large numbers both come up; the
        // 1 added keeps the divisor from being zero.
        const auto units = static_cast<std::int64_t>(random() >> (random() % 46 + 17)) + 1;
        return Decimal::scaled(random() % 2 == 0 ? units : -units, static_cast<int>(random() % most_places));
    };
    std::vector<std::string> operands;
    std::vector<std::string> ours;
    while (ours.size() < 1000) {
        const Decimal a = any(6);
        const Decimal b = any(12);
        // A quotient up to 1e12 with 18 places takes 31 digits, and a product up to 1e24 with 12
        // places takes 37, so what is kept fits into 38.
        if (a.abs() > b.abs() * 1'000'000'000'000 || (a * b).abs() > 1e24_d) continue;
        operands.insert(operands.end(), {a.to_string(), b.to_string()});
        ours.push_back(results_of(a, b));
    }
    EXPECT_THAT(ours, testing::ElementsAreArray(text::lines(test::python(same_in_python, operands))));
}

TEST(Decimal, ReadsTexts) {
    for (const auto& [written, expected] :
         {std::pair{" -12.50 ", "-12.50"}, {"+.5", "0.5"}, {"1.5E3", "1500"}, {"15e-3", "0.015"}}) {
        EXPECT_EQ(Decimal::parse(written).value().to_string(), expected);
    }
    for (const char* other : {"", "-", ".", "1,5", "1 2", "1e", "1e+-2", "1.2.3", "***"}) {
        EXPECT_EQ(Decimal::parse(other), std::nullopt) << other;
    }
    EXPECT_EQ(Decimal::leading(" 12.5.7 Sk"), 12.5_d);
    // The double nearest to 0.1 is a little above it, and those further digits must not come
    // through.
    EXPECT_EQ(Decimal::from_double(0.1), 0.1_d);
    EXPECT_EQ((1234567.89_d).to_double(), 1234567.89);
}

TEST(Decimal, WhatDoesNotFitIsAnError) {
    const Decimal largest = Decimal::parse(std::string(38, '9')).value();
    EXPECT_FAILS(largest + 1, Errc::numeric_overflow);
    EXPECT_FAILS(largest * -largest, Errc::numeric_overflow);
    // Rounded to tens, 38 nines become 10^38, which has 39 digits.
    EXPECT_FAILS(largest.rounded(-1), Errc::numeric_overflow);
    EXPECT_FAILS(largest.divided_by(0.5_d, 0), Errc::numeric_overflow);
    EXPECT_FAILS(largest.to_integer(), Errc::numeric_overflow);
    // A well-formed number that is too long throws, unlike the malformed texts above, which give
    // nullopt.
    EXPECT_FAILS(Decimal::parse(std::string(39, '9')), Errc::numeric_overflow);
    EXPECT_FAILS(largest.divided_by(0, 2), Errc::division_by_zero);
    // Bringing both to three places would take 41 digits, yet a comparison must not overflow.
    EXPECT_LT(-largest, 0.001_d);
    EXPECT_GT(largest, 0.001_d);
}

}  // namespace
}  // namespace virmo
