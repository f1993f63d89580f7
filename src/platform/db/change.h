#pragma once

#include "platform/db/record.h"

namespace virmo::db {

/// A row in a cursor's buffer.
struct Cursor::Change {
    /// As it was read; nothing for an appended row.
    std::optional<Record> original;
    Record row;
    std::vector<bool> assigned;
    /// The row was locked for this change, and is unlocked with it.
    bool locked = false;
};

}  // namespace virmo::db
