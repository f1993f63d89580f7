/*
 * Composes index expressions as text: for the field x with types, number_key gives
 * typobratu+PADL(ALLTRIM(x),LEN(x)).
 */
#include "suite/number_tags.h"

#include <fmt/core.h>

namespace virmo::suite {
namespace {

std::string aligned(std::string_view field) {
    // LEN of the field keeps the keys equally long.
    return fmt::format("PADL(ALLTRIM({0}),LEN({0}))", field);
}

}  // namespace

std::string number_key(std::string_view field, bool has_types) {
    return (has_types ? "typobratu+" : "") + aligned(field);
}

std::string ending_key(std::string_view field, bool has_types) {
    return fmt::format("RIGHT({},{})+{}", aligned(field), ending_length, number_key(field, has_types));
}

}  // namespace virmo::suite
