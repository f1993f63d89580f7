#pragma once

#include <compare>
#include <string>
#include <string_view>

namespace virmo::inline base {

/// How texts are put in order. A collation never decides whether two texts are equal.
enum class Collation {
    machine,  ///< by the bytes of code page 1250, as index tags are
    general,  ///< by letter, then accent, then case
    slovak,   ///< as general, but ä, č, ch, ô, ř, š and ž are letters of their own, ch after h
};

/// Bytes that compare as the text sorts. Trailing blanks do not count.
std::string sort_key(std::string_view text, Collation collation);

/// Equivalent only for texts that differ in nothing but trailing blanks.
std::weak_ordering collate(std::string_view first, std::string_view second, Collation collation);

enum class Match { prefix, exact };

/// The suite's text comparison. `prefix`: `stored`, filled up with blanks, begins with `sought`, so an empty
/// `sought` matches everything. `exact`: the two differ in nothing but trailing blanks.
bool matches(std::string_view stored, std::string_view sought, Match match = Match::prefix);

}  // namespace virmo::inline base
