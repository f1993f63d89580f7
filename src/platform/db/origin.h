#pragma once

#include <functional>
#include <span>

#include "platform/db/row.h"

namespace virmo::db {

enum class CursorKind { table, memory, view, server };

/// What was done to one row.
struct RowChange {
    const Row* before;  ///< null for an appended row
    const Row& after;
    /// By field position: whether the field was given a value.
    const std::vector<bool>& assigned;
    /// For the origin to fill: values that the row got on its way, such as a key that the server chose.
    Values amended;
};

/// Where the rows of a view or a server cursor come from and go back to. The cursor keeps them in memory.
class Origin {
public:
    /// Takes the values of one row, in field order.
    using Sink = std::function<void(std::span<const Value>)>;

    virtual ~Origin() = default;

    virtual CursorKind kind() const = 0;
    /// Delivers all rows, when the cursor is made and at each `requery`.
    virtual void fetch(const Sink& sink) = 0;
    /// Stores the changes of one commit, or throws and leaves them buffered. Without `force`, a row that
    /// someone else changed in the meantime is an `update_conflict`.
    virtual void write_back(std::span<RowChange> changes, bool force) = 0;
};

}  // namespace virmo::db
