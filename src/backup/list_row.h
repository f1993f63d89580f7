#pragma once

#include "platform/db/row.h"

/// The columns of a row of `datalist`. A list that a host built may lack any of them.
namespace virmo::backup {

inline std::string listed_text(const db::Row& row, std::string_view column) {
    return row.has(column) ? row.trimmed(column) : "";
}

inline bool listed_flag(const db::Row& row, std::string_view column) {
    return row.has(column, Type::logical) && row.flag(column);
}

}  // namespace virmo::backup
