/*
 * Walks the combinations of rows that a FROM clause and its conditions allow, and calls a visitor
 * with the rows set in the sources. The constructor puts the sources into steps and gives each
 * condition to the earliest step where it can be decided. When run, the first step is scanned
 * straight from its cursor, while the rows of the others are held in memory with a lookup on their
 * equality keys. Rows that an outer join must keep although they found no partner follow at the
 * end. The walk stops as soon as the visitor gives false.
 */
#include "platform/db/select_join.h"

#include <algorithm>
#include <deque>

#include "platform/db/select_lookup.h"

namespace virmo::db::sql {
namespace {

using Terms = std::vector<expr::TermPtr>;
using Conditions = std::vector<const Syntax*>;

// An empty list holds, so a step without conditions lets everything through.
bool all_hold(const Terms& conditions) {
    return std::ranges::all_of(conditions, [](const expr::TermPtr& condition) { return condition->holds(); });
}

// Evaluates against the rows now in the sources, so those the terms read must be set first.
Lookup::Keys values_of(const Terms& terms) {
    Lookup::Keys values;
    values.reserve(terms.size());
    for (const expr::TermPtr& term : terms) values.push_back(term->value());
    return values;
}

// The result points into the clause, which must outlive it. No clause gives no conditions.
Conditions conditions_of(const std::optional<Syntax>& clause) {
    return clause ? expr::conjuncts(*clause) : Conditions();
}

bool is_equality(const Syntax& condition) {
    return condition.op == expr::Operator::equal || condition.op == expr::Operator::exact_equal;
}

// An empty part is within any set, so a condition that reads no source can be decided at any step.
bool is_within(SourceSet part, SourceSet whole) {
    return (part & ~whole).none();
}

/// Adds the rows of one source to the combinations of those before it.
struct Step {
    Source& source;
    // Bits are counted by place in FROM, not by step. This set holds one bit, and the next those
    // of the steps before.
    SourceSet own;
    SourceSet earlier;

    // What makes a row a partner: conditions on it alone, equalities with the earlier rows, and the rest.
    Where where = whole_table();
    Terms filters;
    // These two and prefixes run parallel: entry i of each belongs to the same equality. The held
    // key reads this source, the sought key earlier ones.
    Terms held_keys;
    Terms sought_keys;
    std::vector<Lookup::Prefix> prefixes;
    Terms conditions;
    /// Conditions of WHERE that must also see the nulls of an outer join.
    Terms afterwards;

    // Row i here is entry i of the lookup and of partnered.
    std::deque<Row> rows;
    std::vector<bool> partnered;
    std::optional<Lookup> lookup;
};

class Join {
public:
    Join(Sources& sources, const Selection& selection, const std::function<bool()>& visit)
        : sources_(sources), visit_(visit) {
        const std::vector<From>& from = selection.from;
        const auto is_inner = [](const From& each) { return each.joining == Joining::inner; };
        // The number of sources before the first outer join. For `a JOIN b LEFT JOIN c JOIN d` it
        // is 2, and c and d keep their places.
        const std::size_t inner_count = std::ranges::find_if_not(from, is_inner) - from.begin();

        // Up to the first outer join the order is free, and it does not matter which ON a condition stands
        // in.
        Conditions inner;
        for (std::size_t i = 0; i < inner_count; ++i)
            std::ranges::copy(conditions_of(from[i].on), std::back_inserter(inner));
        const Conditions where = conditions_of(selection.where);
        // The steps must stand before conditions are handed out, since which step can decide a
        // condition depends on their order.
        order_steps(inner_count, inner, where);

        for (const Syntax* condition : inner) add_condition(first_step_with_all(*condition, 0), *condition);
        std::size_t last_to_add_nulls = 0;
        for (std::size_t i = inner_count; i < from.size(); ++i) {
            // Step i is source i here, because order_steps leaves the sources from the first outer
            // join on in place.
            for (const Syntax* condition : conditions_of(from[i].on)) add_condition(steps_[i], *condition);
            // Such a join can still add rows in which all earlier sources are null. WHERE has to
            // see those too, so its conditions are not tested before the last such step.
            if (from[i].keeps_own_rows()) last_to_add_nulls = i;
        }
        for (const Syntax* condition : where)
            add_where(first_step_with_all(*condition, last_to_add_nulls), *condition);
    }

    void run() {
        // The scan of the first step probes the other steps, so their rows must be held before it
        // starts.
        for (std::size_t i = 1; i < steps_.size(); ++i) hold_rows(steps_[i]);
        scan(steps_[0], [this] { return extend(1); });
        // The order matters: a row of step 1 without partner is passed on to step 2 and may become
        // a partner there, so step 2 has to be examined later. Clearing one more step each time
        // leaves all those before step i null.
        for (std::size_t i = 1; i < steps_.size(); ++i) {
            steps_[i - 1].source.row = nullptr;
            if (steps_[i].source.from.keeps_own_rows()) add_rows_without_partner(i);
        }
    }

private:
    /// The largest of the inner tables comes first, then always one that is tied to those before it, if any
    /// is.
    void order_steps(std::size_t inner_count, Conditions conditions, const Conditions& where) {
        conditions.insert(conditions.end(), where.begin(), where.end());
        std::vector<std::size_t> waiting;
        for (std::size_t i = 0; i < inner_count; ++i) waiting.push_back(i);

        auto next = std::ranges::max_element(
            waiting, {}, [this](std::size_t i) { return sources_[i].cursor().record_count(); });
        while (!waiting.empty()) {
            add_step(*next);
            waiting.erase(next);
            // A tie is an equality that a lookup can use. If a is the largest of a, b and c, and
            // the conditions are `a.x = c.x AND c.y = b.y`, the order becomes a, c, b.
            next = std::ranges::find_if(waiting, [&](std::size_t i) {
                return std::ranges::any_of(conditions, [&](const Syntax* condition) {
                    return held_side(*condition, SourceSet().set(i), placed_).has_value();
                });
            });
            // Nothing is tied, so the next in FROM order follows and is combined with everything
            // before it.
            if (next == waiting.end()) next = waiting.begin();
        }
        for (std::size_t i = inner_count; i < sources_.size(); ++i) add_step(i);
    }

    void add_step(std::size_t place) {
        // Reads placed_ before the source's own bit is set, so a step is never among its earlier
        // ones.
        steps_.push_back({.source = sources_[place], .own = SourceSet().set(place), .earlier = placed_});
        placed_.set(place);
    }

    Step& first_step_with_all(const Syntax& condition, std::size_t step) {
        // The search ends at the last step at the latest, as by then all sources are placed.
        const SourceSet read = sources_.read_by(condition);
        while (!is_within(read, steps_[step].earlier | steps_[step].own)) ++step;
        return steps_[step];
    }

    /// Of an equality between one source and earlier ones, the operand that reads the one.
    std::optional<std::size_t> held_side(const Syntax& condition, SourceSet own, SourceSet earlier) const {
        // Gives 0 or 1. With b as the one and a before it, `a.id = b.id` gives 1. `b.id = 5` gives
        // nothing, because the other side must read an earlier source.
        if (!is_equality(condition)) return std::nullopt;
        for (const std::size_t side : {0, 1}) {
            const SourceSet other = sources_.read_by(condition.operands[1 - side]);
            if (sources_.read_by(condition.operands[side]) == own && other.any() && is_within(other, earlier))
                return side;
        }
        return std::nullopt;
    }

    void add_where(Step& step, const Syntax& condition) {
        if (step.source.from.joining == Joining::inner) return add_condition(step, condition);
        // At an outer join the condition filters finished combinations. Treated as part of ON, it
        // would turn a rejected partner into a row of nulls.
        step.afterwards.push_back(sources_.bind(condition));
    }

    void add_condition(Step& step, const Syntax& condition) {
        if (const std::optional<std::size_t> side = held_side(condition, step.own, step.earlier)) {
            step.held_keys.push_back(sources_.bind(condition.operands[*side]));
            step.sought_keys.push_back(sources_.bind(condition.operands[1 - *side]));
            // With `=`, a text also matches when the right operand is the beginning of the left,
            // as 'AB1' = 'AB' does, so the lookup must know which side stands on the right.
            const Lookup::Prefix right = *side == 1 ? Lookup::Prefix::held : Lookup::Prefix::sought;
            step.prefixes.push_back(condition.op == expr::Operator::equal ? right : Lookup::Prefix::neither);
        } else if (step.source.from.keeps_own_rows() || !is_within(sources_.read_by(condition), step.own)) {
            // A step that keeps its own rows must hold even those that fail a condition on them
            // alone, since they are added later without a partner.
            step.conditions.push_back(sources_.bind(condition));
        } else if (std::optional<Where> search = as_search(condition)) {
            step.where = std::move(step.where) && std::move(*search);
        } else {
            step.filters.push_back(sources_.bind(condition));
        }
    }

    /// A field that equals a constant or a variable is left to the cursor, which may have a tag on it.
    std::optional<Where> as_search(const Syntax& condition) {
        if (!is_equality(condition)) return std::nullopt;
        const std::optional<SourceField> field = sources_.field_of(condition.operands[0]);
        const Syntax& other = condition.operands[1];
        if (!field || !other.operands.empty() || other.kind == Syntax::Kind::call ||
            sources_.read_by(other).any()) {
            return std::nullopt;
        }
        Value value;
        // The value is computed once, before any row is read. If its type is not the field's, the
        // condition becomes an ordinary filter.
        attempt([&] { value = sources_.bind(other)->value(); });
        if (value.type() != field->field().value_type()) return std::nullopt;
        if (value.is_text() && condition.op == expr::Operator::equal)
            return where_begins(field->field().name, value.text());
        return where(field->field().name, std::move(value));
    }

    template <typename Take>
    static void scan(Step& step, const Take& take) {
        step.source.cursor().scan(step.where, [&](const Row& row) {
            step.source.row = &row;
            // A row that fails the filters gives true, which goes on to the next row; the scan
            // ends when take gives false.
            return !all_hold(step.filters) || take();
        });
        step.source.row = nullptr;
    }

    static void hold_rows(Step& step) {
        step.lookup.emplace(step.prefixes);
        scan(step, [&] {
            // Copies the row, because the scan replaces it. The keys can be computed now, as they
            // read no other source.
            step.rows.push_back(*step.source.row);
            step.lookup->add(values_of(step.held_keys));
            return true;
        });
        step.partnered.resize(step.rows.size());
    }

    /// Completes the combination from this step on. False once no more are wanted.
    bool extend(std::size_t index) {
        // The answer is also stored, so that adding rows without a partner ends when the visitor
        // wants no more.
        if (index == steps_.size()) return wanted_ = visit_();

        Step& step = steps_[index];
        bool partnered = false;
        for (const std::size_t candidate : step.lookup->find(values_of(step.sought_keys))) {
            step.source.row = &step.rows[candidate];
            if (!all_hold(step.conditions)) continue;
            // Marked before the conditions of WHERE are tested: a row whose combination they
            // reject has had a partner and must not return without one.
            step.partnered[candidate] = partnered = true;
            if (!pass_on(index)) return false;
        }
        step.source.row = nullptr;
        // Without a partner the combination goes on with nulls for this source if the join keeps
        // earlier rows. Otherwise it is dropped, and true lets the walk continue.
        return partnered || !step.source.from.keeps_earlier_rows() || pass_on(index);
    }

    // A rejected combination gives true, since it is no reason to stop the walk.
    bool pass_on(std::size_t index) { return !all_hold(steps_[index].afterwards) || extend(index + 1); }

    void add_rows_without_partner(std::size_t index) {
        Step& step = steps_[index];
        // The result of pass_on is not needed, because wanted_ tells whether to continue.
        for (std::size_t i = 0; i < step.rows.size() && wanted_; ++i) {
            step.source.row = &step.rows[i];
            if (!step.partnered[i]) pass_on(index);
        }
    }

    Sources& sources_;
    const std::function<bool()>& visit_;
    std::deque<Step> steps_;
    SourceSet placed_;
    bool wanted_ = true;
};

}  // namespace

void for_each_combination(Sources& sources, const Selection& selection, const std::function<bool()>& visit) {
    // The sources point at rows held by the Join, which is gone when this call ends, also after an
    // exception. Clearing them leaves no dangling pointers, and a group made afterwards from no
    // rows finds none.
    const Finally forget_rows([&] {
        for (Source& source : sources) source.row = nullptr;
    });
    Join(sources, selection, visit).run();
}

}  // namespace virmo::db::sql
