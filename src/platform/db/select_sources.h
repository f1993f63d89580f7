#pragma once

#include <bitset>

#include "platform/db/field_terms.h"
#include "platform/db/select_syntax.h"
#include "platform/db/session.h"

namespace virmo::db::sql {

class Sources;

/// What a statement runs in.
struct Context {
    Session& session;
    /// Those of the statement around a subquery.
    const Sources* outer = nullptr;
    /// The view that is being fetched. Its alias does not hide a table of the same name from it.
    const Origin* view = nullptr;
    /// The one table of a view that writes back, whatever has its name by now.
    Cursor* table = nullptr;
};

/// A table of the FROM clause, and its row in the combination that is being looked at.
class Source {
public:
    Source(const Context& context, const From& from);

    Cursor& cursor() const { return *cursor_; }
    /// A row of blanks, to learn what type an expression has.
    const Row& blank_row();

    const From& from;
    /// Whether an outer join may leave it without a row.
    bool optional = false;
    /// Null when it has no row in the combination: all its fields are null then.
    const Row* row = nullptr;

private:
    std::unique_ptr<Cursor> opened_;
    Cursor* cursor_;
    std::unique_ptr<Cursor> blank_;
};

struct SourceField {
    const Source* source;
    std::size_t position;

    const Field& field() const { return source->cursor().schema()[position]; }
    FieldPlace place() const { return {source->row, source->cursor().schema(), position}; }
};

/// Throws `type_mismatch`, as the operator does that a lookup by key stands in for.
inline void check_comparable(const Value& first, const Value& second) {
    if (first.type() != second.type()) std::ignore = compare(first, second);
}

/// By their places in the FROM clause.
using SourceSet = std::bitset<32>;

/// The tables of one SELECT. Expressions bound here read their current combination of rows.
class Sources : public expr::Scope, Pinned {
public:
    Sources(const Context& context, const Statement& statement, const Selection& selection);

    Session& session() const { return context_.session; }
    std::size_t size() const { return sources_.size(); }
    Source& operator[](std::size_t place) { return sources_[place]; }
    auto begin() { return sources_.begin(); }
    auto end() { return sources_.end(); }

    /// Nothing for a piece that is no field. Throws `unknown_name` for a plain name that several sources
    /// have.
    std::optional<SourceField> field_of(const Syntax& piece) const;
    SourceSet read_by(const Syntax& expression) const;

    expr::TermPtr bind(const Syntax& expression) {
        return expr::bind(expression, session().environment(), this);
    }
    expr::TermPtr resolve(const Syntax& piece) override;

private:
    /// The source that `DELETED()` or `RECNO()` asks about.
    const Source* subject_of(const Syntax& piece) const;
    const std::vector<Value>& subquery_values(std::size_t subquery);
    expr::TermPtr membership(const Syntax& subject, std::size_t subquery);
    expr::TermPtr single_value(std::size_t subquery);

    Context context_;
    const Statement& statement_;
    std::vector<Source> sources_;
    std::map<std::size_t, std::vector<Value>> subquery_values_;
};

}  // namespace virmo::db::sql
