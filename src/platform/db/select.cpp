/*
 * Executes SELECT statements given as text. Each part of a union gets its own Selector, which
 * binds the expressions, walks the combinations of rows, grouped or not, and adds its rows to one
 * shared Result. The sort columns are settled between building the first Selector and running it,
 * because that can still bind further terms. Sorting and cutting to TOP wait until the parts have
 * run, and the finished rows are then copied into a cursor that is returned or handed to the
 * session under an alias.
 */
#include "platform/db/select.h"

#include <algorithm>

#include "platform/db/select_groups.h"
#include "platform/db/select_join.h"
#include "platform/db/select_list.h"
#include "platform/db/select_result.h"

namespace virmo::db {
namespace sql {
namespace {

// Searches the whole expression tree, but not below a call of round: `1 + a / b` gives true
// through its operands, `round(a / b, 2)` gives false.
bool divides(const Syntax& piece) {
    if (piece.kind == Syntax::Kind::call && piece.names[0] == "round") return false;
    const std::optional<Aggregate> aggregate = aggregate_of(piece);
    return piece.op == expr::Operator::divide || (aggregate && aggregate->kind == Aggregate::Kind::average) ||
           std::ranges::any_of(piece.operands, divides);
}

/// Blanks are no valid divisor, month or subscript, which is no fault of the statement.
Value value_over_blanks(const expr::Term& term) {
    try {
        return term.value();
    } catch (const Error& error) {
        // A zero still tells the column that it is numeric, as the quotient would be.
        if (error.code() == Errc::division_by_zero) return 0;
        if (error.code() == Errc::invalid_argument) return {};
        throw;
    }
}

/// Adds the rows of one SELECT to the statement's result.
class Selector {
public:
    Selector(const Context& context, const Statement& statement, const Selection& selection, Result& result)
        : statement_(statement),
          selection_(selection),
          result_(result),
          sources_(context, statement, selection),
          list_(sources_, selection.items) {
        // The groups must exist before the first bind, which resolves through them once they do.
        // Terms bound that way keep a pointer to the Groups object, so it has to stay where it is.
        if (is_grouped(selection)) groups_.emplace(sources_, group_keys());
        // From here on term i computes column i; add_row and learn_types_from_blanks rely on that.
        for (std::size_t i = 0; i < list_.size(); ++i) terms_.push_back(bind(list_[i].expression));
        if (selection.having) having_ = bind(list_.with_names_replaced(*selection.having));
        describe_columns();
    }

    /// The first SELECT of a union settles what its terms of ORDER BY mean, and can only name columns.
    std::vector<std::size_t> sort_columns() {
        std::vector<std::size_t> columns;
        for (const Ordering& ordering : statement_.order_by) {
            const Syntax& term = ordering.expression;
            const std::optional<std::size_t> column = list_.column_of(term);
            if (!column && statement_.selections.size() > 1) {
                fail(Errc::syntax, "Syntax error at position {}: a union is ordered by its columns",
                     term.position);
            }
            // The index is read before the term is appended, so it is the term's own place. With
            // three columns, ordering by the second and then by an unlisted expression gives 1 and
            // 3.
            columns.push_back(column.value_or(terms_.size()));
            if (!column) terms_.push_back(bind(list_.with_names_replaced(term)));
        }
        return columns;
    }

    void run(const std::vector<std::size_t>& sort_columns) {
        // Rows before this one come from earlier parts of a union, and DISTINCT leaves them alone.
        const std::size_t first_row = result_.size();
        const auto take = [&] {
            if (!having_ || having_->holds()) add_row(sort_columns);
            return !has_enough();
        };
        if (groups_) {
            // With groups the walk only tallies and does not stop early. HAVING and the output
            // wait for the second pass, when the totals are complete.
            for_each_combination(sources_, selection_, [&] { return groups_->add(), true; });
            groups_->for_each(take);
        } else {
            for_each_combination(sources_, selection_, take);
        }
        if (selection_.distinct) result_.remove_duplicates(first_row);
        learn_types_from_blanks();
    }

private:
    expr::TermPtr bind(const Syntax& expression) {
        return groups_ ? expr::bind(expression, sources_.session().environment(), &*groups_)
                       : sources_.bind(expression);
    }

    std::vector<Syntax> group_keys() const {
        std::vector<Syntax> keys;
        for (const Syntax& term : selection_.group_by) {
            const std::optional<std::size_t> column = list_.column_of(term);
            // In `SUM(suma) AS suma ... GROUP BY suma` only the field can be meant.
            const bool is_column =
                column && (term.value.is_number() || !has_aggregate(list_[*column].expression));
            keys.push_back(is_column ? list_[*column].expression : term);
        }
        return keys;
    }

    void describe_columns() {
        // The first part of a union creates the columns; later parts must match their number and
        // add what they know of the types.
        if (result_.columns.empty()) {
            for (std::size_t i = 0; i < list_.size(); ++i) result_.columns.emplace_back(list_[i].name);
        }
        if (result_.columns.size() != list_.size())
            fail(Errc::syntax, "The parts of a union differ in their number of columns");

        // Without GROUP BY there is a group even when no rows were found, and its plain fields
        // then have no row to read.
        const bool may_lack_rows = groups_ && selection_.group_by.empty();
        for (std::size_t i = 0; i < list_.size(); ++i) {
            Column& column = result_.columns[i];
            column.divides = column.divides || divides(list_[i].expression);
            if (!list_[i].field) continue;

            Field field = list_[i].field->field();
            field.nullable = field.nullable || list_[i].field->source->optional || may_lack_rows;
            column.admit(field);
        }
    }

    void add_row(const std::vector<std::size_t>& sort_columns) {
        values_.clear();
        for (const expr::TermPtr& term : terms_) values_.push_back(term->value());
        // Plain fields were already admitted in describe_columns, so just the computed columns
        // learn from values.
        for (std::size_t i = 0; i < list_.size(); ++i) {
            if (!list_[i].field) result_.columns[i].admit(values_[i]);
        }

        const Collation collation = sources_.session().environment().formats.collation;
        std::vector<Value> sort_values;
        sort_values.reserve(sort_columns.size());
        // An index may lie beyond the columns, at a term that is only sorted by. The indexes of a
        // union's first part fit its later parts too, because a union sorts by columns alone and
        // its parts have equally many.
        for (const std::size_t column : sort_columns)
            sort_values.push_back(sort_value(values_[column], collation));
        result_.add(std::span(values_).first(list_.size()), std::move(sort_values));
    }

    bool has_enough() const {
        return statement_.top && statement_.order_by.empty() && !selection_.distinct &&
               std::ssize(result_) >= *statement_.top;
    }

    /// A computed column that got no value takes the type that blank rows give it.
    void learn_types_from_blanks() {
        for (std::size_t i = 0; i < list_.size(); ++i) {
            Column& column = result_.columns[i];
            if (column.has_type()) continue;

            for (Source& source : sources_) source.row = &source.blank_row();
            // Aggregates read the current group and not the sources, so blank rows in the sources
            // are not enough for them.
            if (groups_) groups_->try_out();
            column.admit(value_over_blanks(*terms_[i]));
        }
    }

    const Statement& statement_;
    const Selection& selection_;
    Result& result_;
    // The order of these members matters: the list is built from the sources, the groups refer to
    // the sources, and the terms, destroyed before both, may point to the groups.
    Sources sources_;
    SelectList list_;
    std::optional<Groups> groups_;
    /// Those of the columns, then those that are only sorted by.
    std::vector<expr::TermPtr> terms_;
    expr::TermPtr having_;
    std::vector<Value> values_;
};

std::unique_ptr<Cursor> cursor_of(Session& session, const Statement& statement) {
    const Result result = execute({session}, statement);
    // The fields are asked for after execution, when the columns have learned their types.
    std::unique_ptr<Cursor> cursor = session.make_cursor(result.fields());
    result.deliver([&](std::span<const Value> row) { cursor->append_values(row); });
    cursor->top();
    return cursor;
}

}  // namespace

Result execute(const Context& context, const Statement& statement) {
    Result result;
    std::vector<std::size_t> sort_columns;
    for (const Selection& selection : statement.selections) {
        Selector selector(context, statement, selection, result);
        if (&selection == statement.selections.data()) sort_columns = selector.sort_columns();
        selector.run(sort_columns);
        // Starts at row 0, so duplicates are removed across all parts so far, including those that
        // an earlier part was allowed to keep.
        if (selection.merges) result.remove_duplicates(0);
    }
    result.sort(statement.order_by);
    // Must follow the sort, so that the rows kept are the first in the requested order.
    if (statement.top) result.keep_first(*statement.top);
    return result;
}

}  // namespace sql

std::unique_ptr<Cursor> query(Session& session, std::string_view statement) {
    return sql::cursor_of(session, sql::parse_statement(statement));
}

Cursor& run_select(Session& session, std::string_view statement) {
    const sql::Statement parsed = sql::parse_statement(statement);
    const std::string alias = parsed.into.empty() ? "query" : parsed.into;
    // The cursor is complete before adopt is called, so the statement can still read a source that
    // is open under the same alias.
    session.adopt(alias, sql::cursor_of(session, parsed));
    return session.select(alias);
}

}  // namespace virmo::db
