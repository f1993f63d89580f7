#pragma once

#include "platform/db/row.h"
#include "platform/expr/expression.h"

namespace virmo::db {

class Session;

/// An expression over a row: a plain name is a field of the row or else a variable, and `alias.field` reads
/// the current row of an open alias. Parsed once; it can be given rows of different tables.
class RowExpression : Pinned {
public:
    /// `alias` is what the expression may call the row's own table.
    RowExpression(Session& session, expr::Syntax syntax, std::string_view alias = {});
    RowExpression(Session& session, std::string_view text, std::string_view alias = {})
        : RowExpression(session, expr::parse(text), alias) {}
    /// One that knows no aliases, such as the key of a tag.
    RowExpression(expr::Environment& environment, expr::Syntax syntax, std::string_view alias);
    ~RowExpression();

    const expr::Syntax& syntax() const { return syntax_; }

    Value value(const Row& row) const { return term_for(&row).value(); }
    bool holds(const Row& row) const { return term_for(&row).holds(); }
    /// Over the session's current work area, which may be empty.
    Value value() const;

private:
    class Names;

    const expr::Term& term_for(const Row* row) const;

    expr::Syntax syntax_;
    std::unique_ptr<Names> names_;
};

}  // namespace virmo::db
