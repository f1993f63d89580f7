/*
 * Keeps the running values of a report in two lists with a common index: `sources_` says how a
 * value is worked out, `tallies_` how far it has come. `begin` sets a tally to its initial value
 * and `count_row` feeds it. Both publish named ones to the environment at once, and the destructor
 * puts back what those names stood for.
 */
#include "platform/report/totals.h"

#include "platform/db/session.h"

namespace virmo::report {

Totals::Totals(const db::Cursor& rows) : rows_(rows), environment_(rows.session().environment()) {}

Totals::~Totals() {
    for (auto& [name, value] : hidden_) {
        if (value) {
            environment_.variables.set(name, std::move(*value));
        } else {
            environment_.variables.release(name);
        }
    }
}

void Totals::add(const Variable& variable) {
    add(variable.name, variable.total, variable.expression, variable.initial);
}

std::size_t Totals::add(const Item& field) {
    // It has no name, so its value is read by its number and is not published.
    return add({}, field.total, field.content, "0");
}

std::size_t Totals::add(std::string name, Total total, std::string_view value, std::string_view initial) {
    if (total.kind < Total::Kind::none || total.kind > Total::Kind::highest) {
        fail(Errc::unsupported, "The kind of total of {} is not supported", value);
    }
    sources_.push_back({std::move(name), total, Formula(rows_, value), Formula(rows_, initial)});
    tallies_.emplace_back();
    return tallies_.size() - 1;
}

void Totals::publish(const std::string& name, Value value) {
    expr::Variables& variables = environment_.variables;
    // Only the first call for a name saves the outer value; a later one would find the report's
    // own.
    if (!hidden_.contains(name)) {
        const Value* outer = variables.find(name);
        if (outer == nullptr && variables.exists(name)) {
            fail(Errc::invalid_argument, "The report variable {} has the name of an array or an object",
                 name);
        }
        hidden_[name] = outer != nullptr ? std::optional(*outer) : std::nullopt;
    }
    variables.set(name, std::move(value));
}

void Totals::publish(std::size_t number) {
    if (!sources_[number].name.empty()) publish(sources_[number].name, tallies_[number].value);
}

void Totals::begin(std::size_t number) {
    Value initial = sources_[number].initial.value();
    // Replaces the whole tally, so sum and count go back to zero as well.
    tallies_[number] = {.value = initial.is_null() ? Value(0) : std::move(initial)};
    publish(number);
}

void Totals::start() {
    for (std::size_t number = 0; number < sources_.size(); ++number) begin(number);
}

void Totals::restart(int reset) {
    for (std::size_t number = 0; number < sources_.size(); ++number) {
        if (sources_[number].total.reset == reset) begin(number);
    }
}

void Totals::count_row() {
    // Copied before anything changes. There is only this one copy, so just the last row can be
    // taken back.
    before_row_ = tallies_;
    for (std::size_t number = 0; number < sources_.size(); ++number) {
        const Source& source = sources_[number];
        gather(tallies_[number], source.total.kind, source.value.value());
        publish(number);
    }
}

void Totals::uncount_row() {
    // This also undoes any `restart` made since that row was counted, so a restart has to come
    // after it.
    tallies_ = before_row_;
    for (std::size_t number = 0; number < sources_.size(); ++number) publish(number);
}

void Totals::gather(Tally& tally, Total::Kind kind, Value value) const {
    using enum Total::Kind;
    // Leaves before the count goes up, so an average divides by the values that are not null.
    // `count` does count such rows, and `none` takes the null over.
    if (value.is_null() && kind != none && kind != count) return;

    const bool first = ++tally.count == 1;
    const auto order = [&] { return compare(value, tally.value, environment_.formats.collation); };
    if (kind == count) {
        tally.value = tally.value.number() + 1;
    } else if (kind == sum) {
        tally.value = tally.value.number() + value.number();
    } else if (kind == average) {
        tally.sum += value.number();
        // Worked out anew from the exact sum, so rounding does not add up: 4 and 5 give 9 / 2.
        tally.value =
            tally.sum.divided_by(tally.count, std::max(tally.sum.places(), environment_.formats.decimals));
    } else if (kind == none || first || (kind == lowest ? order() < 0 : order() > 0)) {
        tally.value = std::move(value);
    }
}

}  // namespace virmo::report
