#pragma once

#include "platform/report/definition.h"
#include "platform/report/formula.h"

namespace virmo::report {

/// The running values of a report: its variables, the totals of its fields and the page numbers. Those that
/// have a name are variables of the environment for as long as this object lives.
class Totals : Pinned {
public:
    explicit Totals(const db::Cursor& rows);
    ~Totals();

    void add(const Variable& variable);
    /// Adds the total of a field and gives its number.
    std::size_t add(const Item& field);
    const Value& operator[](std::size_t number) const { return tallies_[number].value; }

    /// Sets a variable, and remembers what the name stood for before the report.
    void publish(const std::string& name, Value value);

    /// Gives everything its initial value.
    void start();
    /// Does so for those that begin anew with each page, column or group.
    void restart(int reset);
    void count_row();
    /// Takes back the last `count_row`, for a row that turned out to belong to the next page.
    void uncount_row();

private:
    struct Source {
        std::string name;
        Total total;
        Formula value;
        Formula initial;
    };
    struct Tally {
        Value value;
        Decimal sum;
        std::int64_t count = 0;
    };

    std::size_t add(std::string name, Total total, std::string_view value, std::string_view initial);
    void begin(std::size_t number);
    void gather(Tally& tally, Total::Kind kind, Value value) const;
    void publish(std::size_t number);

    const db::Cursor& rows_;
    expr::Environment& environment_;
    std::vector<Source> sources_;
    std::vector<Tally> tallies_;
    std::vector<Tally> before_row_;
    text::NameMap<std::optional<Value>> hidden_;
};

}  // namespace virmo::report
