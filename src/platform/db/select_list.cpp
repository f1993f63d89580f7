/*
 * Turns the items of a SELECT into a flat list of columns and tells which of them a later term
 * means. The constructor expands `*`, gives default names and last makes repeated names unique, so
 * the lookups work with the final names. Entries for plain fields keep pointers into the `Sources`
 * they came from, which must therefore outlive the list.
 */
#include "platform/db/select_list.h"

#include <algorithm>
#include <set>

namespace virmo::db::sql {
namespace {

bool is_plain_name(const Syntax& piece) {
    return piece.kind == Syntax::Kind::name && piece.names.size() == 1;
}

/// "ucet", "sum_suma", "cnt", or "exp_3" for the third column.
std::string default_name(const Syntax& expression, std::size_t number) {
    if (expression.kind == Syntax::Kind::name) return expression.names.back();
    const std::optional<Aggregate> aggregate = aggregate_of(expression);
    if (!aggregate) return fmt::format("exp_{}", number);
    if (aggregate->argument == nullptr) return std::string(aggregate->prefix);
    // The argument is named by the same rules: SUM(a.suma) gives "sum_suma", and SUM(x * y) as
    // column 3 gives "sum_exp_3".
    return fmt::format("{}_{}", aggregate->prefix, default_name(*aggregate->argument, number));
}

}  // namespace

SelectList::SelectList(Sources& sources, const std::vector<Item>& items) {
    for (const Item& item : items) {
        if (item.all_of) {
            add_fields(sources, *item.all_of);
            continue;
        }
        // `size()` counts the fields of an expanded `*` too: in `*, x + 1` over four fields the
        // last column becomes "exp_5".
        entries_.push_back({item.expression,
                            item.name.empty() ? default_name(item.expression, size() + 1) : item.name,
                            sources.field_of(item.expression)});
    }
    number_repeated_names();
}

void SelectList::add_fields(Sources& sources, const std::string& alias) {
    const std::size_t before = size();
    for (const Source& source : sources) {
        if (!alias.empty() && alias != source.from.alias) continue;
        const Schema& schema = source.cursor().schema();
        for (std::size_t position = 0; position < schema.size(); ++position) {
            const std::string& name = schema[position].name;
            entries_.push_back(
                {.expression = {.kind = Syntax::Kind::name, .names = {source.from.alias, name}},
                 .name = name,
                 .field = SourceField{&source, position}});
        }
    }
    if (size() == before) fail(Errc::unknown_alias, "The statement has no table {}", alias);
}

/// Two columns `kod` become `kod_a` and `kod_b`.
void SelectList::number_repeated_names() {
    // The old names stay in the set, so the second of two `kod` still counts as repeated after the
    // first was renamed.
    std::multiset<std::string> names;
    for (const Entry& entry : entries_) names.insert(entry.name);

    for (Entry& entry : entries_) {
        if (names.count(entry.name) == 1) continue;
        std::string name = entry.name + "_a";
        while (names.contains(name)) {
            // After "z" the name grows, from "kod_z" to "kod_za". Names in use are passed over:
            // `kod, kod, kod_a` become `kod_b, kod_c, kod_a`.
            if (name.back()++ == 'z') name.replace(name.size() - 1, 1, "za");
        }
        entry.name = *names.insert(name);
    }
}

std::optional<std::size_t> SelectList::column_of(const Syntax& term) const {
    if (term.value.is_number()) {
        if (term.value.number() < 1 || term.value.number() > size()) {
            fail(Errc::syntax, "Syntax error at position {}: there is no such column", term.position);
        }
        return term.value.integer() - 1;
    }
    // A one-part name is looked up among the column names, while `a.kod` or `x + 1` must match the
    // expression of a column.
    const auto found = std::ranges::find_if(entries_, [&](const Entry& entry) {
        return is_plain_name(term) ? entry.name == term.names[0] : entry.expression.same_as(term);
    });
    if (found == entries_.end()) return std::nullopt;
    return found - entries_.begin();
}

Syntax SelectList::with_names_replaced(const Syntax& expression) const {
    if (is_plain_name(expression)) {
        if (const std::optional<std::size_t> column = column_of(expression))
            return entries_[*column].expression;
    }
    // With SUM(x) AS total, `total > 5` becomes `SUM(x) > 5`, but the argument in `SUM(total)`
    // keeps its own meaning.
    if (aggregate_of(expression)) return expression;

    Syntax replaced{expression.kind,    expression.value, expression.names, expression.op, {},
                    expression.position};
    for (const Syntax& operand : expression.operands)
        replaced.operands.push_back(with_names_replaced(operand));
    return replaced;
}

}  // namespace virmo::db::sql
