#pragma once

#include <span>
#include <string_view>

namespace virmo::suite {

struct Definition;

/// The text of a ".table" or ".part" file.
struct Source {
    std::string_view file;  ///< without its folder
    std::string_view text;
};

using Sources = std::span<const Source>;

/// The files of `tables/`, which the build compiles in.
Sources built_in_sources();

/// By the file's name in any case; null when there is none.
const Source* find_source(Sources sources, std::string_view file);

/// `parts` holds what it may include. A fault is a `syntax` error that names the file and the line.
Definition parse_definition(const Source& source, Sources parts);

}  // namespace virmo::suite
