/*
 * Groups rows in three phases that must follow one another. While expressions are bound, resolve
 * collects the aggregates they use; then add finds or creates the group of each combination by a
 * key of bytes and updates its tallies; finally for_each sorts the groups and makes them current
 * in turn. Bound aggregates read the current group when they are evaluated, and plain fields read
 * the rows that for_each puts into the sources. A group gets its tallies when it is created, so an
 * aggregate found later would have none.
 */
#include "platform/db/select_groups.h"

#include <algorithm>
#include <unordered_set>

#include "platform/db/select_result.h"
#include "platform/expr/arithmetic.h"

namespace virmo::db::sql {

using Kind = Aggregate::Kind;

struct Groups::Key {
    expr::TermPtr term;
    /// Set for a field whose bytes are equal exactly when its values are.
    std::optional<SourceField> raw;
};

struct Groups::Total {
    Syntax syntax;
    Kind kind;
    bool distinct;
    // Null for an aggregate without an argument, which counts combinations and not values.
    expr::TermPtr argument;
};

/// One aggregate of one group. Nulls do not count.
struct Groups::Tally {
    void add(const Total& total, Value value, Collation collation) {
        if (value.is_null()) return;
        if (total.distinct) {
            if (!seen) seen = std::make_unique<std::unordered_set<std::string>>();
            // A value already in the set was counted before, so it changes nothing.
            if (!seen->insert(identity_key(value)).second) return;
        }
        ++count;
        if (total.kind == Kind::sum || total.kind == Kind::average) {
            sum += value.number();
        } else if (total.kind != Kind::count) {
            const auto beyond =
                total.kind == Kind::minimum ? std::weak_ordering::less : std::weak_ordering::greater;
            // The first value is taken without a comparison, as there is no extreme yet. A tie
            // keeps the earlier value: for a minimum over 5, 3, 3 the first 3 replaces 5 and the
            // second changes nothing.
            if (count == 1 || compare(value, extreme, collation) == beyond) extreme = std::move(value);
        }
    }

    // When nothing was counted, a count gives 0 and the others an empty value. Over 4, null and 8
    // the count is 2 and the sum 12, and the average divides 12 by 2.
    Value result(Kind kind) const {
        if (kind == Kind::count) return count;
        if (count == 0) return {};
        if (kind == Kind::sum) return sum;
        return kind == Kind::average ? expr::quotient(sum, count) : extreme;
    }

    std::int64_t count = 0;
    Decimal sum;
    Value extreme;
    std::unique_ptr<std::unordered_set<std::string>> seen;
};

// The three lists run parallel to the totals, the sources and the keys. A first row is empty where
// its source had no row in the combination.
struct Groups::Group {
    std::vector<Tally> tallies;
    std::vector<std::optional<Row>> first_rows;
    std::vector<Value> sort_values;
};

Groups::Groups(Sources& sources, const std::vector<Syntax>& keys) : sources_(sources) {
    for (const Syntax& key : keys) {
        // Raw bytes are used only where a row and a value are certain: add reads them through the
        // source's row without testing it, and an optional source may have none.
        const std::optional<SourceField> field = sources.field_of(key);
        const bool raw = field && field->field().type == FieldType::character && !field->field().nullable &&
                         !field->source->optional;
        keys_.push_back({sources.bind(key), raw ? field : std::nullopt});
    }
}

// Defined here because the nested types are incomplete in the header.
Groups::~Groups() = default;

expr::TermPtr Groups::resolve(const Syntax& piece) {
    const std::optional<Aggregate> aggregate = aggregate_of(piece);
    // Once rows are counted it is too late for another, such as one inside an evaluated text.
    if (!aggregate || !groups_.empty()) return sources_.resolve(piece);

    // The same aggregate in the column list and in HAVING shares one total and is tallied once.
    const auto same = [&](const Total& total) { return total.syntax.same_as(piece); };
    const std::size_t index = std::ranges::find_if(totals_, same) - totals_.begin();
    if (index == totals_.size()) {
        // The argument is bound to the sources and not to the groups, because it is evaluated for
        // the combination being added.
        totals_.push_back({piece, aggregate->kind, aggregate->distinct,
                           aggregate->argument != nullptr ? sources_.bind(*aggregate->argument) : nullptr});
    }
    // Captures an index, since totals_ may still grow and move its elements. The group is looked
    // up at each evaluation, so one term serves all groups.
    return expr::make_term([this, index] { return current_->tallies[index].result(totals_[index].kind); });
}

Groups::Group& Groups::new_group() {
    // Each group is allocated on its own, so pointers in by_key_ and current_ survive growth and
    // sorting of the list.
    Group& group = *groups_.emplace_back(std::make_unique<Group>());
    group.tallies.resize(totals_.size());
    for (const Source& source : sources_) {
        // Copies the row, because the source will have moved on by the time the group is visited.
        group.first_rows.push_back(source.row != nullptr ? std::optional(*source.row) : std::nullopt);
    }
    return group;
}

void Groups::count_in(Group& group) const {
    const Collation collation = sources_.session().environment().formats.collation;
    for (std::size_t i = 0; i < totals_.size(); ++i) {
        const Total& total = totals_[i];
        if (total.argument) {
            group.tallies[i].add(total, total.argument->value(), collation);
        } else {
            ++group.tallies[i].count;
        }
    }
}

void Groups::add() {
    key_.clear();
    for (const auto& [term, raw] : keys_) {
        if (raw) {
            key_ += raw->source->row->raw(raw->position);
        } else {
            append_key(key_, term->value());
        }
    }
    // An unseen key gets a null pointer here, and the reference lets the new group be stored
    // without a second search.
    Group*& group = by_key_[key_];
    if (group == nullptr) {
        group = &new_group();
        const Collation collation = sources_.session().environment().formats.collation;
        for (const Key& key : keys_) group->sort_values.push_back(sort_value(key.term->value(), collation));
    }
    count_in(*group);
}

void Groups::for_each(const std::function<bool()>& visit) {
    // With no rows and no keys this group still gives a result: counts of 0 and empty values for
    // other aggregates.
    if (groups_.empty() && keys_.empty()) new_group();
    std::ranges::sort(groups_, [](const auto& first, const auto& second) {
        return std::ranges::lexicographical_compare(
            first->sort_values, second->sort_values,
            [](const Value& a, const Value& b) { return compare(a, b) < 0; });
    });
    for (const std::unique_ptr<Group>& group : groups_) {
        current_ = group.get();
        for (std::size_t i = 0; i < sources_.size(); ++i) {
            // Points the source at the group's own copy, from which plain fields are then read.
            sources_[i].row = group->first_rows[i] ? &*group->first_rows[i] : nullptr;
        }
        if (!visit()) return;
    }
}

void Groups::try_out() {
    // This group is not entered in by_key_, so no later combination is counted in it.
    Group& group = new_group();
    current_ = &group;
    attempt([&] { count_in(group); });
}

}  // namespace virmo::db::sql
