#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace virmo::inline base {

enum class Rounding { half_away_from_zero, toward_zero, away_from_zero, down, up };

/// An exact decimal number of up to 38 digits. Nothing rounds unless the caller says so; a result that does
/// not fit is a `numeric_overflow` error. Numbers that differ only in trailing zeros are equal.
class Decimal {
public:
    __extension__ using Units = __int128;
    static constexpr int max_places = 30;

    constexpr Decimal() = default;
    template <std::integral Integer>
    requires(!std::same_as<Integer, bool> && !std::same_as<Integer, char>)  //
        constexpr Decimal(Integer whole)
        : units_(whole) {}

    /// `units` divided by ten to the power of `places`.
    static constexpr Decimal scaled(Units units, int places) {
        Decimal number;
        number.units_ = units;
        number.places_ = places;
        return number;
    }
    /// A whole text such as " -12.50 " or "1.5E3"; nothing when it is anything else.
    static std::optional<Decimal> parse(std::string_view text);
    /// The number that a text begins with, after blanks; 0 when it begins with none.
    static Decimal leading(std::string_view text);
    /// The shortest decimal that reads back as `number`. For file formats and drivers that store doubles.
    static Decimal from_double(double number);

    Units units() const { return units_; }
    int places() const { return places_; }
    bool is_zero() const { return units_ == 0; }
    int sign() const { return units_ < 0 ? -1 : units_ > 0 ? 1 : 0; }
    bool is_whole() const;

    Decimal abs() const { return units_ < 0 ? -*this : *this; }
    /// With exactly `places` decimals; negative places round to tens, hundreds and so on.
    Decimal rounded(int places, Rounding rounding = Rounding::half_away_from_zero) const;
    /// The same number without trailing zeros in its fraction.
    Decimal normalized() const;
    /// The quotient with exactly `places` decimals. Throws `division_by_zero`.
    Decimal divided_by(const Decimal& divisor, int places,
                       Rounding rounding = Rounding::half_away_from_zero) const;

    /// The whole part, cut toward zero.
    std::int64_t to_integer() const;
    double to_double() const;
    /// All its places after a point, without padding: "-12.50".
    std::string to_string() const;

    Decimal operator-() const { return scaled(-units_, places_); }
    Decimal& operator+=(const Decimal& other);
    Decimal& operator-=(const Decimal& other) { return *this += -other; }
    Decimal& operator*=(const Decimal& other);

    friend Decimal operator+(Decimal left, const Decimal& right) { return left += right; }
    friend Decimal operator-(Decimal left, const Decimal& right) { return left -= right; }
    friend Decimal operator*(Decimal left, const Decimal& right) { return left *= right; }
    friend bool operator==(const Decimal& left, const Decimal& right) { return compare(left, right) == 0; }
    friend std::weak_ordering operator<=>(const Decimal& left, const Decimal& right) {
        return compare(left, right) <=> 0;
    }

private:
    static int compare(const Decimal& left, const Decimal& right);

    Units units_ = 0;
    int places_ = 0;
};

/// An exact constant: `12.50_d`.
Decimal operator""_d(const char* digits);

std::ostream& operator<<(std::ostream& out, const Decimal& number);

}  // namespace virmo::inline base
