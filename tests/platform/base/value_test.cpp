/*
 * Tries the values that the platform computes with: dates and times, their written forms, numbers
 * in a fixed width, the comparison of values and arrays. Dates that cannot be read come back as
 * nullopt or as an empty Date, while arithmetic or subscripts that leave their range throw.
 */
#include "platform/base/value.h"

#include "platform/base/formats.h"
#include "support/errors.h"

namespace virmo {
namespace {

TEST(Date, FollowsTheCalendar) {
    EXPECT_EQ(Date(2000, 1, 1).julian(), 2'451'545);
    EXPECT_EQ(Date(2000, 1, 1).weekday(), 6);
    // February 2023 has no 31st, so the day is cut to its last.
    EXPECT_EQ(Date(2024, 3, 31).plus_months(-13), Date(2023, 2, 28));
    // 86,401 seconds are a day and a second, so the way back crosses the leap day.
    EXPECT_EQ(DateTime(Date(2024, 3, 1)).plus_seconds(-86'401), DateTime(Date(2024, 2, 28), 23, 59, 59));
    EXPECT_EQ(Date::from_digits("00010101").value().digits(), "00010101");
    for (const char* other : {"19000229", "20241301", "00000000", "2024 1 1", "2024011"}) {
        EXPECT_EQ(Date::from_digits(other), std::nullopt) << other;
    }
    // The years run from 1 to 9999, and a step over either end throws.
    EXPECT_FAILS(Date(9999, 12, 31).plus_days(1), Errc::invalid_argument);
    EXPECT_FAILS(Date(1, 1, 1).plus_months(-1), Errc::invalid_argument);
}

TEST(Formats, WritesAndReadsDatesInEachStyle) {
    const Date date(2024, 12, 31);
    for (const auto& [style, written] : {std::pair{DateStyle::german, "31.12.24"},
                                         {DateStyle::british, "31/12/24"},
                                         {DateStyle::american, "12/31/24"},
                                         {DateStyle::ansi, "24.12.31"}}) {
        const Formats formats{.date_style = style};
        EXPECT_EQ(formats.date_text(date), written);
        EXPECT_EQ(formats.parse_date(written), date);
        EXPECT_EQ(formats.parse_date("^2024-12-31"), date);
    }
    const Formats formats{.century = true};
    EXPECT_EQ(formats.date_text({}), "  .  .    ");
    // The two-digit year 50 is read as 1950, whereas 24 above is read as 2024.
    EXPECT_EQ(formats.parse_date_time("1.2.50 7:05"), DateTime(Date(1950, 2, 1), 7, 5));
    // The last but one has a year too large for a 32-bit int; the last has a good date, which the
    // bad time spoils.
    for (const char* other : {"", "30.2.24", "1.2", "1.2.x", "1.2.99999999999", "1.2.24 25:00"}) {
        EXPECT_EQ(formats.parse_date(other), Date()) << other;
    }
}

TEST(Formats, DecimalsGiveWayBeforeANumberTurnsIntoAsterisks) {
    const Formats formats{.point = ','};
    EXPECT_EQ(formats.number_text(-2.345_d, 7, 2), "  -2,35");
    // A number that rounds to zero loses its minus.
    EXPECT_EQ(formats.number_text(-0.001_d, 5, 2), " 0,00");
    // With two places this takes seven characters, so one place is given up, and the number is
    // rounded anew to fit six.
    EXPECT_EQ(formats.number_text(1234.56_d, 6, 2), "1234,6");
    // Without places 999.5 rounds to 1000, one digit too wide.
    EXPECT_EQ(formats.number_text(999.5_d, 3), "***");
}

TEST(Value, KeysAreEqualExactlyWhenValuesCompareEqual) {
    const Date day(2024, 1, 2);
    // In each list the elements at 2 and 3 are equal though written differently: by trailing
    // zeros, by trailing blanks, and as a date beside its midnight. The other neighbours ascend,
    // with the empty Value lowest.
    const std::vector<std::vector<Value>> ascending_by_type = {
        {Value(), -1, 1.5_d, 1.50_d, 15},
        {Value(), "", "a", "a  ", "b"},
        {Value(), Date(), day, DateTime(day), DateTime(day, 0, 0, 1)},
    };
    for (const std::vector<Value>& values : ascending_by_type) {
        for (std::size_t i = 1; i < values.size(); ++i) {
            const bool same = i == 3;
            EXPECT_EQ(compare(values[i - 1], values[i]),
                      same ? std::weak_ordering::equivalent : std::weak_ordering::less)
                << values[i];
            EXPECT_EQ(identity_key(values[i - 1]) == identity_key(values[i]), same) << values[i];
        }
    }
    EXPECT_FAILS(compare("1", 1), Errc::type_mismatch);
}

TEST(Array, SubscriptsStayInside) {
    Array array(2, 3);
    array.at(2, 1) = "x";
    // One subscript counts row by row from 1: row 2, column 1 of three columns is (2 - 1) * 3 + 1
    // = 4.
    EXPECT_EQ(array.at(4), Value("x"));
    // Counted through, this would land on element 4, so the column has to be checked by itself.
    EXPECT_FAILS(array.at(1, 4), Errc::invalid_argument);
    EXPECT_FAILS(array.at(0), Errc::invalid_argument);
    // The product 2^80 wraps to 0 in 64 bits, so a check of the product alone would let it pass.
    EXPECT_FAILS(Array(1UL << 40, 1UL << 40), Errc::invalid_argument);
}

}  // namespace
}  // namespace virmo
