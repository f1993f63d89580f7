#pragma once

#include <map>

#include "platform/base/text.h"
#include "platform/db/cursor.h"

namespace virmo::accounting {

/// The amount columns that a step works on.
using Columns = std::vector<std::string_view>;

/// A printed line of a statement.
class SheetLine {
public:
    explicit SheetLine(db::Row stored) : stored_(std::move(stored)) {}

    const db::Row& stored() const { return stored_; }
    std::int64_t number() const { return stored_.integer("riadok"); }
    bool is(std::string_view field, std::string_view text) const { return stored_.trimmed(field) == text; }
    bool is_marked(std::string_view field) const { return !is(field, ""); }
    bool begins(std::string_view field, std::string_view start) const {
        return stored_.text(field).starts_with(start);
    }

    /// The amount in a column, to read or to change.
    Decimal& operator[](std::string_view column);
    db::Values changes() const;

private:
    db::Row stored_;
    text::NameMap<Decimal> amounts_;
};

/// The lines of a statement, in the order of its cursor. They are worked on in memory until `store`.
class Sheet {
public:
    using Test = std::function<bool(const SheetLine&)>;

    explicit Sheet(db::Cursor& table);

    /// Writes the changed amounts into the table, all or none.
    void store();

    auto begin() { return lines_.begin(); }
    auto end() { return lines_.end(); }

    /// The first such line; null when there is none.
    SheetLine* find(const Test& test);
    SheetLine* find(std::int64_t number);
    /// The line of that number, or the one so many rows under it. Throws `unknown_name`.
    SheetLine& at(std::int64_t number, std::size_t rows_under = 0);

    /// 0 for a line that is missing.
    static Decimal amount(SheetLine* line, std::string_view column) { return line ? (*line)[column] : 0; }
    Decimal sum(std::string_view column, const Test& test);

    /// Sums each run of lines that carry the mark into the line above it. Lines that do not take part are
    /// passed over, and a run at the very top is summed nowhere.
    void sum_groups(std::string_view mark, const Columns& columns, const Test& takes_part = {});

private:
    db::Cursor& table_;
    std::vector<SheetLine> lines_;
};

}  // namespace virmo::accounting
