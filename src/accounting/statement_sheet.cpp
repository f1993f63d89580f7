/*
 * Keeps the rows of a statement in memory while amounts are computed, then writes back what
 * differs. A sheet loads its rows once, in cursor order, and each line fetches an amount on first
 * use and holds the working copy. Nothing reaches the table before `store`, so another sheet on
 * the same table sees the changes only if it is made afterwards.
 */
#include "accounting/statement_sheet.h"

#include <algorithm>

#include "platform/db/transaction.h"

namespace virmo::accounting {

// Reading an amount also enters it in `amounts_`, so being listed there does not mean it was
// changed.
Decimal& SheetLine::operator[](std::string_view column) {
    const auto known = amounts_.find(column);
    return known != amounts_.end() ? known->second
                                   : amounts_.emplace(column, stored_.number(column)).first->second;
}

db::Values SheetLine::changes() const {
    db::Values changes;
    for (const auto& [column, amount] : amounts_) {
        // Compares with the stored value, so amounts that were only read or came out the same are
        // not written.
        if (stored_.value(column) != Value(amount)) changes.set(column, amount);
    }
    return changes;
}

Sheet::Sheet(db::Cursor& table) : table_(table) {
    for (db::Row& row : table.collect(db::without_deleted())) lines_.emplace_back(std::move(row));
}

void Sheet::store() {
    db::Batch batch(table_);
    for (const SheetLine& line : lines_) {
        const db::Values changes = line.changes();
        if (changes.empty()) continue;
        // Rows are found again by record number, whatever order the cursor has.
        table_.go(line.stored().record());
        table_.set(changes);
    }
    batch.commit();
    table_.top();
}

SheetLine* Sheet::find(const Test& test) {
    const auto found = std::ranges::find_if(lines_, test);
    return found == lines_.end() ? nullptr : &*found;
}

SheetLine* Sheet::find(std::int64_t number) {
    return find([number](const SheetLine& line) { return line.number() == number; });
}

// The offset counts rows of the sheet, so line numbers need not be consecutive.
SheetLine& Sheet::at(std::int64_t number, std::size_t rows_under) {
    const SheetLine* line = find(number);
    if (line == nullptr) fail(Errc::unknown_name, "{} has no line {}", table_.schema().source(), number);

    const std::size_t place = line - lines_.data() + rows_under;
    if (place >= lines_.size())
        fail(Errc::unknown_name, "{} lacks the rows under line {}", table_.schema().source(), number);
    return lines_[place];
}

Decimal Sheet::sum(std::string_view column, const Test& test) {
    Decimal total;
    for (SheetLine& line : lines_) {
        if (test(line)) total += line[column];
    }
    return total;
}

// Goes from the bottom up, so a run is complete when the line above it is reached. An unmarked
// line over marked ones of 10 and 20 becomes 30; one with no run under it keeps its amount.
void Sheet::sum_groups(std::string_view mark, const Columns& columns, const Test& takes_part) {
    for (const std::string_view column : columns) {
        // Empty means no run, which differs from a run that adds up to 0: that one does overwrite
        // the line above.
        std::optional<Decimal> run;
        for (auto line = lines_.rbegin(); line != lines_.rend(); ++line) {
            if (takes_part && !takes_part(*line)) continue;
            if (line->is_marked(mark)) {
                run = run.value_or(0) + (*line)[column];
            } else if (run) {
                (*line)[column] = *std::exchange(run, std::nullopt);
            }
        }
    }
}

}  // namespace virmo::accounting
