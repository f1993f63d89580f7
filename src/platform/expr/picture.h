#pragma once

#include "platform/base/formats.h"

namespace virmo::expr {

/// A value laid out by a picture: perhaps "@" with code letters and a blank, then perhaps a mask.
///
/// Codes: `Z` blanks for zero or an empty date, `L` leading zeros, `(` a negative number in parentheses, `$`
/// the currency, `!` capitals, `R` the mask's own characters are put between those of a text instead of over
/// them, `T` trimmed, `B` to the left, `I` centred, `J` to the right. Other letters are ignored.
///
/// In a number's mask `9` and `#` stand for a digit or the sign, `*` likewise but filled with asterisks, `.`
/// for the point and `,` for the thousands separator. Decimals give way to a long whole part, and a number
/// that still does not fit gives asterisks. In a text's mask `X`, `A`, `N`, `9` and `#` stand for a character
/// and `!` for its capital. A logical takes the mask `L` (T or F) or `Y` (Y or N).
///
/// Without a mask a value shows as `Formats::to_text` has it, a quotient rounded to the usual decimals.
std::string transform(const Value& value, std::string_view picture, const Formats& formats);

}  // namespace virmo::expr
