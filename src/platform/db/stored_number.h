#pragma once

#include <optional>

#include "platform/base/bytes.h"
#include "platform/base/text.h"

// Inline, because scans spend much of their time here.
namespace virmo::db {

/// Eight at a time.
inline std::size_t leading_blanks(std::string_view raw) {
    std::size_t count = 0;
    for (; count + 8 <= raw.size(); count += 8) {
        const std::uint64_t others = load_le<std::uint64_t>(&raw[count]) ^ 0x2020202020202020U;
        if (others != 0) return count + std::countr_zero(others) / 8;
    }
    while (count < raw.size() && raw[count] == ' ') ++count;
    return count;
}

/// The digits of a number that is written the usual way: blanks, a sign, at most 18 digits, the point in its
/// place.
inline std::optional<std::int64_t> plain_units(std::string_view raw, int decimals) {
    const std::size_t point = decimals == 0 ? raw.size() : raw.size() - decimals - 1;
    const std::size_t start = leading_blanks(raw);
    if (start == raw.size()) return 0;
    if (raw.size() - start > 18 || start > point || (decimals > 0 && raw[point] != '.')) return std::nullopt;

    const bool negative = raw[start] == '-';
    std::int64_t units = 0;
    bool all_digits = true;
    const auto take = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            all_digits &= text::is_digit(raw[i]);
            units = units * 10 + (raw[i] & 0x0F);
        }
    };
    take(negative ? start + 1 : start, point);
    take(point + 1, raw.size());
    if (!all_digits) return std::nullopt;
    return negative ? -units : units;
}

}  // namespace virmo::db
