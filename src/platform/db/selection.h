#pragma once

#include "platform/db/row_expression.h"
#include "platform/db/table.h"

namespace virmo::db {

/// A `Where` made ready for one table: it tests rows, and knows which of them a tag can find.
class Selection {
public:
    /// `filter` may be null. The `Where` must outlive the selection.
    Selection(const Cursor& cursor, const Where& where, std::shared_ptr<RowExpression> filter);

    bool accepts(const Row& row) const {
        if (!takes_deleted_ && row.deleted()) return false;
        for (const auto& test : tests_) {
            if (!test(row)) return false;
        }
        return true;
    }

    /// Whether a row is taken or left out by its deletion mark alone.
    bool tells_by_deletion_alone() const { return tests_.empty(); }
    bool takes_deleted() const { return takes_deleted_; }

    /// Stored rows among which are all that it accepts, in no order. Nothing when no tag narrows them down
    /// enough to beat reading the whole table.
    std::optional<std::vector<std::uint32_t>> candidates(Table& table) const;

private:
    /// Something that must match a value in every accepted row.
    struct Clue {
        expr::Syntax subject;
        Value value;
        Match match;
    };

    void add_equality(const Cursor& cursor, const Where::Equality& equality);
    void add_condition(std::shared_ptr<RowExpression> condition);

    bool takes_deleted_;
    std::vector<std::function<bool(const Row&)>> tests_;
    std::vector<Clue> clues_;
};

}  // namespace virmo::db
