/*
 * Opens the tables of a FROM clause and gives names in expressions their meaning there. Bound
 * terms read the current row of a `Source` when they are evaluated, so whoever combines the rows
 * sets `row` and then asks the terms for values. Subqueries are run while an expression is bound,
 * and their values are kept for later uses. Terms and `SourceField`s point into `sources_`, which
 * does not grow after the constructor.
 */
#include "platform/db/select_sources.h"

#include <unordered_set>

#include "platform/db/row_expression.h"
#include "platform/db/select_result.h"

namespace virmo::db::sql {
namespace {

/// Whether it calls the function, by its name or by four or more of its letters.
bool calls(const Syntax& piece, std::string_view function) {
    // "dele" calls DELETED() and "eval" calls EVALUATE(), but "del" is too short.
    return piece.kind == Syntax::Kind::call && piece.names.size() == 1 && piece.names[0].size() >= 4 &&
           function.starts_with(piece.names[0]);
}

}  // namespace

Source::Source(const Context& context, const From& from)
    : from(from), cursor_(context.table != nullptr ? context.table : context.session.find(from.name)) {
    // A cursor already open under the name is shared, unless it holds the very view being fetched.
    // In that case, or when there is none, a private one is opened, which this source owns.
    if (cursor_ != nullptr && (context.view == nullptr || cursor_->origin() != context.view)) return;
    opened_ = context.session.open_private(from.name);
    cursor_ = opened_.get();
}

const Row& Source::blank_row() {
    if (!blank_) blank_ = cursor_->session().make_cursor(cursor_->schema().fields());
    return *blank_;
}

Sources::Sources(const Context& context, const Statement& statement, const Selection& selection)
    : context_(context), statement_(statement) {
    for (const From& from : selection.from) {
        for (Source& earlier : sources_) {
            if (earlier.from.alias == from.alias)
                fail(Errc::alias_in_use, "The statement has two tables named {}", from.alias);
            // A join that keeps its own unmatched rows may leave any earlier table without a row,
            // while one that keeps the earlier rows may leave its own table without one.
            earlier.optional = earlier.optional || from.keeps_own_rows();
        }
        sources_.emplace_back(context, from).optional = from.keeps_earlier_rows();
    }
}

std::optional<SourceField> Sources::field_of(const Syntax& piece) const {
    if (piece.kind != Syntax::Kind::name || piece.names.size() > 2) return std::nullopt;

    std::optional<SourceField> found;
    for (const Source& source : sources_) {
        if (piece.names.size() == 2 && piece.names[0] != source.from.alias) continue;
        const std::optional<std::size_t> position = source.cursor().schema().find(piece.names.back());
        if (!position) continue;
        // Aliases are unique, so this happens only to a name without an alias.
        if (found)
            fail(Errc::unknown_name, "Field {} at position {} is in more than one table", piece.names.back(),
                 piece.position);
        found = {&source, *position};
    }
    return found;
}

const Source* Sources::subject_of(const Syntax& piece) const {
    if (!calls(piece, "deleted") && !calls(piece, "recno")) return nullptr;
    // Without an argument the question is about the first table of FROM.
    if (piece.operands.empty()) return sources_.data();

    const Value& alias = piece.operands[0].value;
    for (const Source& source : sources_) {
        if (alias.is_text() && text::equal_ignoring_case(alias.text(), source.from.alias)) return &source;
    }
    return nullptr;
}

// Bit 0 stands for the first source. A subquery adds nothing, since its operand is just a number
// and it cannot read the fields around it.
SourceSet Sources::read_by(const Syntax& expression) const {
    SourceSet read;
    if (const std::optional<SourceField> field = field_of(expression))
        read.set(field->source - sources_.data());
    if (const Source* subject = subject_of(expression)) read.set(subject - sources_.data());
    // A text that is evaluated may name any field.
    if (calls(expression, "evaluate") || calls(expression, "type")) read = (1UL << size()) - 1;
    for (const Syntax& operand : expression.operands) read |= read_by(operand);
    return read;
}

// The order matters: fields of this statement come before outer ones and other open tables. Null
// means that the piece has no special meaning here.
expr::TermPtr Sources::resolve(const Syntax& piece) {
    if (const std::optional<SourceField> field = field_of(piece)) return field_term(field->place());
    if (const Source* subject = subject_of(piece)) {
        return expr::make_term([subject, deleted = calls(piece, "deleted")] {
            // The row is looked at in each evaluation, as it changes with the combination, and an
            // outer join may leave none.
            if (subject->row == nullptr) return Value();
            return deleted ? Value(subject->row->deleted()) : Value(subject->row->record());
        });
    }
    if (piece.op == expr::Operator::in_list && piece.operands.size() == 2) {
        if (const auto subquery = subquery_of(piece.operands[1]))
            return membership(piece.operands[0], *subquery);
    }
    if (piece.kind == Syntax::Kind::operation) {
        const std::optional<SourceField> field = field_of(piece.operands[0]);
        return field ? field_comparison(piece, field->place(), session().environment(), *this) : nullptr;
    }
    if (const auto subquery = subquery_of(piece)) return single_value(*subquery);
    // Aggregates must be taken out of an expression before it is bound. Those inside a subquery do
    // not get this far.
    if (aggregate_of(piece))
        fail(Errc::syntax, "Syntax error at position {}: an aggregate cannot stand here", piece.position);

    // Outer statements are searched just to give a clearer error; their fields are not readable
    // from a subquery.
    for (const Sources* outer = context_.outer; outer != nullptr; outer = outer->context_.outer) {
        if (!outer->field_of(piece)) continue;
        fail(Errc::unsupported, "The subquery reads field {} of the statement around it", piece.names.back());
    }
    // A table that is open but not in FROM can be read by its alias.
    if (piece.kind == Syntax::Kind::name && piece.names.size() == 2 &&
        session().find(piece.names[0]) != nullptr) {
        return expr::make_term(
            [other = std::make_shared<RowExpression>(session(), piece)] { return other->value(); });
    }
    return nullptr;
}

const std::vector<Value>& Sources::subquery_values(std::size_t subquery) {
    // Each subquery runs once for this SELECT. The reference handed out stays valid, because a map
    // does not move its entries when others are added.
    const auto [known, is_new] = subquery_values_.try_emplace(subquery);
    std::vector<Value>& values = known->second;
    if (!is_new) return values;

    // `context_.table` is not passed on, so the subquery finds its tables by name.
    const Result result = execute({session(), this, context_.view}, statement_.subqueries[subquery]);
    if (result.columns.size() != 1) fail(Errc::syntax, "A subquery must have one column");
    result.deliver([&](std::span<const Value> row) { values.push_back(row[0]); });
    return values;
}

expr::TermPtr Sources::membership(const Syntax& subject, std::size_t subquery) {
    std::unordered_set<std::string> keys;
    Value sample;
    for (const Value& member : subquery_values(subquery)) {
        keys.insert(identity_key(member));
        if (!member.is_null()) sample = member;
    }
    // A null among the members makes a miss uncertain: with (1, null), 1 gives true but 3 gives
    // null. With (1, 2), 3 gives false.
    const Value otherwise = keys.contains(identity_key({})) ? Value() : Value(false);

    const std::shared_ptr<const expr::Term> term = bind(subject);
    return expr::make_term([term, keys = std::move(keys), sample, otherwise]() -> Value {
        // Nothing is in an empty list, so even a null gives false and not null.
        if (keys.empty()) return false;
        const Value value = term->value();
        if (value.is_null()) return {};
        check_comparable(value, sample);
        return keys.contains(identity_key(value)) ? Value(true) : otherwise;
    });
}

expr::TermPtr Sources::single_value(std::size_t subquery) {
    const std::vector<Value>& values = subquery_values(subquery);
    // No row gives null, one row its value. The term is a constant, as the subquery does not
    // depend on the current rows.
    if (values.size() > 1) fail(Errc::invalid_argument, "The subquery gives more than one row");
    return expr::make_constant(values.empty() ? Value() : values[0]);
}

}  // namespace virmo::db::sql
