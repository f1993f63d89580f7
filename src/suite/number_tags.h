#pragma once

#include <string>
#include <string_view>

/// The keys by which the numbering finds the highest number of a mask without reading the table. They hold
/// the number aligned to the right, so that FA100 sorts behind FA99.
namespace virmo::suite {

/// How many of a number's last characters `ending_key` begins with: enough for a year.
constexpr std::size_t ending_length = 2;

/// The document type, in a table that has one, and then the number.
std::string number_key(std::string_view field, bool has_types);
/// The same behind the number's ending, for a mask with a suffix.
std::string ending_key(std::string_view field, bool has_types);

}  // namespace virmo::suite
