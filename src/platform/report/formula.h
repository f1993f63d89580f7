#pragma once

#include "platform/db/cursor.h"
#include "platform/db/row_expression.h"

namespace virmo::report {

/// An expression of a definition over the current row of the report's cursor. Its errors quote it.
class Formula {
public:
    /// A blank one has the value null and always holds.
    Formula(const db::Cursor& rows, std::string_view text);

    Value value() const;
    bool holds() const;

private:
    template <typename Step>
    auto quoting(const Step& step) const;

    const db::Cursor* rows_;
    std::string text_;
    std::unique_ptr<db::RowExpression> expression_;
};

}  // namespace virmo::report
