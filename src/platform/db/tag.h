#pragma once

#include <string>

namespace virmo::db {

enum class TagKind {
    regular,
    unique,     ///< lists only the first row of each key
    candidate,  ///< refuses a second row with the same key, deleted rows included, and null keys
    primary,    ///< the container's chosen candidate; in a free table just a candidate
};

/// One order of a table, kept up to date by every write. Keys are ordered by their bytes.
struct Tag {
    std::string name;  ///< at most 10 characters; reported in upper case
    std::string expression;
    TagKind kind = TagKind::regular;
    std::string filter;
    bool descending = false;

    friend bool operator==(const Tag&, const Tag&) = default;
};

}  // namespace virmo::db
