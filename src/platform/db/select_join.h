#pragma once

#include "platform/db/select_sources.h"

namespace virmo::db::sql {

/// Puts each combination of rows that passes the ON and WHERE conditions into the sources and calls `visit`,
/// until that gives false. One table is read as a stream; the rows of the others are held in memory and found
/// by the equalities that tie them to the rest.
void for_each_combination(Sources& sources, const Selection& selection, const std::function<bool()>& visit);

}  // namespace virmo::db::sql
