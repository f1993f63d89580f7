#pragma once

#include "platform/db/container.h"
#include "platform/db/row_expression.h"

namespace virmo::db {

class Cursor;

/// Applies the rules of a container's relations to the writes of one cursor.
class Integrity {
public:
    explicit Integrity(Cursor& cursor);
    ~Integrity();

    /// Whether a write may change other tables too.
    bool cascades() const;
    /// Before a row is written. Throws `trigger_failed`. `before` is null for a new row.
    void check(const Row* before, const Row& after);
    /// After a stored row was changed.
    void cascade(const Row& before, const Row& after);

private:
    struct Link;

    /// Opened on first use, since most writes never need the other table.
    void open(Link& link);
    /// The rule for the children of a row that changes so; 'I' when the change means nothing to them.
    char rule_for_children(Link& link, const Row& before, const Row& after);

    Cursor& cursor_;
    std::vector<Link> links_;
};

}  // namespace virmo::db
