/*
 * Evaluates one parsed expression over rows that may come from different tables. Each call hands
 * its row to `term_for`, which keeps a pointer to it and binds the syntax again only when the
 * schema differs from that of the last binding. While binding, `resolve` turns names and calls
 * into terms that read the kept pointer or look an alias up in the session. A term therefore
 * speaks of the row given last, and has to be evaluated while that row lives and before another is
 * given.
 */
#include "platform/db/row_expression.h"

#include "platform/db/field_terms.h"
#include "platform/db/session.h"

namespace virmo::db {

using expr::Syntax;

class RowExpression::Names final : public expr::Scope {
public:
    Names(expr::Environment& environment, Session* session, std::string_view alias)
        : session(session), environment_(environment), alias_(text::lower(alias)) {}

    // A null row is a binding of its own, in which no name belongs to the row. Going from a row to
    // null or back binds again, as does a change of table.
    const expr::Term& term_for(const Syntax& syntax, const Row* row) {
        row_ = row;
        if (!term_ ||
            (row == nullptr ? nullptr : &row->schema()) != (sample_ ? &sample_->schema() : nullptr)) {
            // The old term goes before the sample whose schema it was bound to. If `bind` throws,
            // `term_` stays null and the next call binds afresh.
            term_.reset();
            sample_ = row == nullptr ? std::nullopt : std::optional<Row>(*row);
            term_ = expr::bind(syntax, environment_, this);
        }
        return *term_;
    }

    // The order matters: a field of the row hides an alias or a function. Null means that this
    // scope has no term for the piece.
    expr::TermPtr resolve(const Syntax& piece) override {
        if (const std::optional<FieldPlace> place = own_field(piece)) return field_term(*place);
        if (piece.kind == Syntax::Kind::operation) {
            // Only the first operand is looked at, so `castka > 5` can become a field comparison
            // as a whole, while `5 > castka` cannot.
            const std::optional<FieldPlace> place = own_field(piece.operands[0]);
            return place ? field_comparison(piece, *place, environment_, *this) : nullptr;
        }
        if (piece.kind == Syntax::Kind::name) return field_of_alias(piece.names);
        if (piece.kind == Syntax::Kind::call && piece.names.size() == 1) return row_function(piece);
        return nullptr;
    }

    Session* const session;

private:
    bool is_own(const std::vector<std::string>& names) const {
        return sample_ && (names.size() == 1 || (names.size() == 2 && names[0] == alias_));
    }

    std::optional<FieldPlace> own_field(const Syntax& piece) const {
        if (piece.kind != Syntax::Kind::name || !is_own(piece.names)) return std::nullopt;
        const std::optional<std::size_t> position = sample_->schema().find(piece.names.back());
        if (!position) return std::nullopt;
        return FieldPlace{row_, sample_->schema(), *position};
    }

    expr::TermPtr field_of_alias(const std::vector<std::string>& names) {
        // A name that is the row's own by its form but has no such field ends here, even if the
        // session has another alias of that name open.
        if (is_own(names)) return nullptr;
        const Cursor* other = session != nullptr && names.size() == 2 ? session->find(names[0]) : nullptr;
        if (other == nullptr || !other->has(names[1])) return nullptr;
        // Looked up each time, since the alias may have been closed and opened again.
        return expr::make_term([this, names] { return (*session)[names[0]].value(names[1]); });
    }

    /// DELETED(), RECNO() and EOF() of the row itself or of an alias, RECCOUNT() and USED() of an alias.
    expr::TermPtr row_function(const Syntax& call) {
        const std::string& name = call.names[0];
        const auto is = [&](std::string_view whole) {
            // Four letters are enough: `recn` is RECNO and `recc` is RECCOUNT, but `rec` is
            // neither. EOF has three letters and must be written whole.
            return name == whole || (name.size() >= 4 && whole.starts_with(name));
        };
        std::function<Value(const Row&)> ask;
        if (is("deleted")) ask = [](const Row& row) { return row.deleted(); };
        if (is("recno")) ask = [](const Row& row) { return row.record(); };
        if (is("eof")) ask = [](const Row& row) { return row.record() == 0; };
        // Without an argument the row itself answers, so this works with no session too. `ask` is
        // empty for RECCOUNT and USED, which go on below.
        if (ask && call.operands.empty() && sample_)
            return expr::make_term([this, ask] { return ask(*row_); });
        if (session == nullptr || call.operands.size() > 1 || !(ask || is("reccount") || is("used")))
            return nullptr;

        const std::shared_ptr<const expr::Term> named =
            call.operands.empty()
                ? expr::make_term([this] { return alias_.empty() ? session->current_alias() : alias_; })
                : expr::bind(call.operands[0], environment_, this);
        return expr::make_term([this, ask, named, only_asks_if_open = is("used")]() -> Value {
            const std::string alias = text::trim(named->value().text());
            // This comes before the indexing of the session, since USED has to answer for an alias
            // that is not open.
            if (only_asks_if_open) return session->find(alias) != nullptr;
            return ask ? ask((*session)[alias]) : (*session)[alias].record_count();
        });
    }

    expr::Environment& environment_;
    std::string alias_;
    const Row* row_ = nullptr;
    /// A row of the table that the term is bound to. It keeps that schema alive, so its address stays its
    /// own.
    std::optional<Row> sample_;
    // Declared after `sample_`, so it is destroyed before the schema it was bound to.
    expr::TermPtr term_;
};

RowExpression::RowExpression(Session& session, Syntax syntax, std::string_view alias)
    : syntax_(std::move(syntax)), names_(std::make_unique<Names>(session.environment(), &session, alias)) {}

RowExpression::RowExpression(expr::Environment& environment, Syntax syntax, std::string_view alias)
    : syntax_(std::move(syntax)), names_(std::make_unique<Names>(environment, nullptr, alias)) {}

// Defined here because `Names` is an incomplete type in the header.
RowExpression::~RowExpression() = default;

Value RowExpression::value() const {
    return term_for(names_->session == nullptr ? nullptr : names_->session->current()).value();
}

// Const for the caller, yet it changes the row and the binding kept in `names_`, so two threads
// cannot evaluate one expression at the same time.
const expr::Term& RowExpression::term_for(const Row* row) const {
    return names_->term_for(syntax_, row);
}

}  // namespace virmo::db
