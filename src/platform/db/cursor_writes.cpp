// Changing rows. Every change passes through the buffer; an unbuffered cursor just commits it at once.

#include <algorithm>

#include "platform/db/change.h"
#include "platform/db/integrity.h"
#include "platform/db/scan.h"
#include "platform/db/transaction.h"

namespace virmo::db {
namespace {

// `assigned` is as important as the value: `write_row` takes over only marked fields of an edited
// row.
void assign_all(Record& row, std::vector<bool>& assigned, const Values& values) {
    for (const auto& [name, value] : values) {
        const std::size_t position = row.schema().position(name);
        row.assign(position, value);
        assigned[position] = true;
    }
}

// Fields named in `others` are left out of the mapping, so the source's value is not converted for
// a field that is about to get another. Texts that are too long are cut here, unlike in the
// copying of tables.
void assign_from(Record& row, std::vector<bool>& assigned, const Row& source, const Values& others) {
    RowMapper mapper(source.schema(), row.schema(), LongText::cut);
    for (const auto& [name, value] : others) mapper.leave_out(row.schema().position(name));
    mapper.map(source, row);
    mapper.mark(assigned);
    assign_all(row, assigned, others);
}

bool is_table_buffering(Buffering buffering) {
    return buffering == Buffering::pessimistic_table || buffering == Buffering::optimistic_table;
}

}  // namespace

bool Cursor::is_row_buffered() const {
    return buffering_ != Buffering::none && !is_table_buffering(buffering_);
}

// Also makes `integrity_` when it is missing, and `write_row` relies on that for its checks. A
// free table has none and never cascades.
bool Cursor::cascades() {
    if (container_ && !integrity_) integrity_ = std::make_unique<Integrity>(*this);
    return integrity_ && integrity_->cascades();
}

// Commits with `Conflicts::fail`, so leaving a row can throw `update_conflict`. Rows in a table
// buffer stay where they are.
void Cursor::leave_row() {
    if (!changes_.empty() && is_row_buffered()) commit();
}

void Cursor::set(FieldRef field, const Value& value) {
    const std::size_t position = schema().position(field);
    edit_row([&](Record& row, std::vector<bool>& assigned) {
        row.assign(position, value);
        assigned[position] = true;
    });
}

void Cursor::set(const Values& values) {
    edit_row([&](Record& row, std::vector<bool>& assigned) { assign_all(row, assigned, values); });
}

void Cursor::set_from(const Row& source, const Values& others) {
    edit_row([&](Record& row, std::vector<bool>& assigned) { assign_from(row, assigned, source, others); });
}

void Cursor::append(const Values& values) {
    append_row([&](Record& row, std::vector<bool>& assigned) { assign_all(row, assigned, values); });
}

void Cursor::append_from(const Row& source, const Values& others) {
    append_row([&](Record& row, std::vector<bool>& assigned) { assign_from(row, assigned, source, others); });
}

void Cursor::append_values(std::span<const Value> values) {
    append_row([&](Record& row, std::vector<bool>& assigned) {
        // Surplus values are ignored, and fields beyond the last value stay blank and unmarked.
        for (std::size_t position = 0; position < std::min(values.size(), assigned.size()); ++position) {
            row.assign(position, values[position]);
            assigned[position] = true;
        }
    });
}

// No field is marked; `write_row` sees the deletion by comparing the mark with that of the
// original.
void Cursor::erase() {
    edit_row([](Record& row, std::vector<bool>&) { row.set_deleted(true); });
}

void Cursor::recall() {
    edit_row([](Record& row, std::vector<bool>&) { row.set_deleted(false); });
}

// Each change to an existing row runs through here. The edit works on a copy and reaches the
// cursor or the buffer only through `buffer`, so an edit that throws halfway leaves both as they
// were.
void Cursor::edit_row(const Edit& edit) {
    if (at_end()) return;
    if (const auto buffered = changes_.find(record()); buffered != changes_.end()) {
        // The copy keeps the original from the first change, and with it the basis for conflicts
        // and for `old_value`, as well as the note that a lock was taken.
        auto change = std::make_unique<Change>(*buffered->second);
        edit(change->row, change->assigned);
        return buffer(std::move(change));
    }

    const bool pessimistic =
        buffering_ == Buffering::pessimistic_row || buffering_ == Buffering::pessimistic_table;
    // Only a lock taken here is noted in the change and given back with it. One that the caller
    // already held outlasts the commit.
    const bool locks = pessimistic && !table_->holds_row_lock(record());
    if (locks && !lock_row())
        fail(Errc::record_locked, "Row {} of {} is in use by another user", record(), path());
    Finally unlock([&] {
        if (locks) unlock_row();
    });
    // Made after locking, because `lock_row` reads the row anew; the original is thus the state
    // under the lock.
    auto change = std::make_unique<Change>(
        Change{Record(*this), Record(*this), std::vector<bool>(schema().size()), locks});
    edit(change->row, change->assigned);
    // From here on the lock belongs to the change, and `forget` gives it back.
    unlock.dismiss();
    buffer(std::move(change));
}

// The edit comes before `leave_row`: when it throws, the old row is neither committed nor left,
// and a source that is this cursor is read while it still stands there.
void Cursor::append_row(const Edit& edit) {
    auto change =
        std::make_unique<Change>(Change{std::nullopt, table_->blank(), std::vector<bool>(schema().size())});
    edit(change->row, change->assigned);
    leave_row();
    appended_.push_back(0);
    // The first appended row gets -1, the next -2, and so on; the number leads to its slot in
    // `appended_`.
    change->row.set_record(-std::ssize(appended_));
    buffer(std::move(change));
    // An unbuffered row already has its stored number, so its slot is not needed.
    if (buffering_ == Buffering::none) appended_.pop_back();
}

void Cursor::buffer(std::unique_ptr<Change> change) {
    const RecordNumber number = change->row.record();
    // Overriding loses little here: `write_row` starts from the row as stored now and puts only
    // the assigned fields over it.
    if (buffering_ == Buffering::none) return stand_on(write({change.get()}, Conflicts::override)[0]);
    stand_on(change->row);
    changes_[number] = std::move(change);
}

// Writes all the changes or throws, and gives the rows as stored, in the order of `changes`;
// `commit_changes` pairs them by index. The buffer itself is not touched.
std::vector<Record> Cursor::write(const std::vector<Change*>& changes, Conflicts conflicts) {
    if (origin_) {
        write_to_origin(changes, conflicts);
        // The origin has already judged the conflicts, so the local rows are not tested a second
        // time.
        conflicts = Conflicts::override;
    }
    std::optional<Transaction> with_children;
    // `cascades` must stay the first operand: it has to run within an open transaction too, since
    // it makes the `integrity_` that checks the rows. A transaction of its own ties the writes to
    // other tables to this one; an open one already does.
    if (cascades() && session_.transaction_depth_ == 0) with_children.emplace(session_);

    session_.enlist(*this);
    Table::Writing writing(*table_);
    std::vector<Record> written;
    written.reserve(changes.size());
    for (const Change* change : changes) written.push_back(write_row(*change, conflicts));
    writing.commit();
    if (with_children) with_children->commit();
    return written;
}

void Cursor::write_to_origin(const std::vector<Change*>& changes, Conflicts conflicts) {
    std::vector<RowChange> told;
    told.reserve(changes.size());
    for (const Change* change : changes) {
        // An appended row is told with a null original. The pointers lead into the changes, which
        // must stay in place during the call.
        told.push_back({change->original ? &*change->original : nullptr, change->row, change->assigned});
    }
    origin_->write_back(told, conflicts == Conflicts::override);
    // Values that the origin amended are put into the change and marked, so that `write_row`
    // stores them locally as well.
    for (std::size_t i = 0; i < told.size(); ++i)
        assign_all(changes[i]->row, changes[i]->assigned, told[i].amended);
}

// Merges one change into the row as it is stored now. Suppose a and b were both 1 when read,
// someone stored b = 2 and a = 5 is assigned here. With `override` the result is a = 5, b = 2;
// with `fail` it is a conflict, although the fields differ.
Record Cursor::write_row(const Change& change, Conflicts conflicts) {
    if (!change.original) {
        Record row = change.row;
        if (integrity_) integrity_->check(nullptr, row);
        table_->append(row);
        return row;
    }

    const Record stored = table_->fetch(change.row.record());
    // Equal bytes settle the matter quickly. Different bytes are no conflict yet: only a different
    // deletion mark or different values are.
    if (conflicts == Conflicts::fail && stored.image() != change.original->image() &&
        (stored.deleted() != change.original->deleted() || stored.values() != change.original->values())) {
        fail(Errc::update_conflict, "Update conflict: row {} of {} was changed by another user",
             stored.record(), schema().source());
    }
    Record row = stored;
    for (std::size_t position = 0; position < change.assigned.size(); ++position) {
        if (change.assigned[position]) row.take(position, change.row);
    }
    // The mark is taken over only if this change altered it; otherwise a deletion by someone else
    // stands.
    if (change.row.deleted() != change.original->deleted()) row.set_deleted(change.row.deleted());

    // The check comes before the write and the cascade after it, both with the old and the new
    // row.
    if (integrity_) integrity_->check(&stored, row);
    table_->update(stored, row);
    if (integrity_) integrity_->cascade(stored, row);
    return row;
}

void Cursor::commit_changes(const std::vector<Change*>& changes, Conflicts conflicts) {
    if (changes.empty()) return;
    // Everything after this line runs only when all rows were written. If it throws, the changes
    // are still buffered.
    const std::vector<Record> written = write(changes, conflicts);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Kept aside, because `stand_on` changes the current number and `forget` destroys the
        // change.
        const RecordNumber number = changes[i]->row.record();
        // Row -1 has slot 0, row -2 slot 1.
        if (number < 0) appended_[-number - 1] = static_cast<std::uint32_t>(written[i].record());
        if (number == record()) stand_on(written[i]);
        forget(number);
    }
}

void Cursor::forget(RecordNumber record) {
    const auto change = changes_.extract(record);
    // A row without a change gives an empty node and is passed over. Only a lock that the change
    // itself took is given back.
    if (change && change.mapped()->locked) table_->unlock_row(record);
}

void Cursor::commit(Conflicts conflicts) {
    // The edited rows first, then the appended ones in the order of their coming.
    std::vector<Change*> all;
    // The map sorts appended rows, with negative numbers, before the stored ones. Keys -2, -1, 4,
    // 9 are committed as 4, 9, -1, -2.
    const auto first_stored = changes_.upper_bound(0);
    for (auto each = first_stored; each != changes_.end(); ++each) all.push_back(each->second.get());
    for (auto each = std::make_reverse_iterator(first_stored); each != changes_.rend(); ++each)
        all.push_back(each->second.get());
    commit_changes(all, conflicts);
}

void Cursor::commit_row(Conflicts conflicts) {
    if (row_changed()) commit_changes({changes_[record()].get()}, conflicts);
}

void Cursor::revert() {
    while (!changes_.empty()) forget(changes_.begin()->first);
    // The cursor still holds the values just dropped, so its row is read again.
    revert_row();
}

// An appended row becomes blank. Its slot in `appended_` remains, so its number is not given to
// the next appended row.
void Cursor::revert_row() {
    forget(record());
    record() > 0 ? stand_on(fetch(record())) : stand_on(table_->blank());
}

void Cursor::set_buffering(Buffering buffering) {
    if (buffering == buffering_) return;
    leave_row();
    // Changes can remain here only from a table buffer. They may pass to the other table mode, but
    // not to a row mode or to none.
    if (has_changes() && !is_table_buffering(buffering)) {
        fail(Errc::uncommitted_changes, "The buffer of {} holds uncommitted changes", alias_);
    }
    buffering_ = buffering;
}

// Tells whether the field was assigned, even if with the value it already had.
bool Cursor::field_changed(FieldRef field) const {
    return row_changed() && changes_.at(record())->assigned[schema().position(field)];
}

Value Cursor::old_value(FieldRef field) const {
    if (!row_changed()) return value(field);
    const std::optional<Record>& original = changes_.at(record())->original;
    return original ? original->value(field) : Value();
}

std::int64_t Cursor::update_all(const Where& where, const std::function<void(Cursor&)>& change) {
    Batch batch(*this);
    // Chosen first: a change of its key must not bring a row round again.
    const std::vector<RecordNumber> chosen = numbers(where);
    for (const RecordNumber record : chosen) {
        go(record);
        change(*this);
    }
    // Leaving the last row commits its row buffer, which has to happen before the batch ends.
    go_to_end();
    batch.commit();
    return std::ssize(chosen);
}

std::int64_t Cursor::set_all(const Values& values, const Where& where) {
    return update_all(where, [&](Cursor& row) { row.set(values); });
}

std::int64_t Cursor::erase_all(const Where& where) {
    return update_all(where, [](Cursor& row) { row.erase(); });
}

std::int64_t Cursor::append_all(const Cursor& source, const Where& where, LongText long_text) {
    // Reading and appending in one table could meet the rows just added, so the source is copied
    // first. `with_deleted` keeps the deleted rows of that copy, and their marks, in the result.
    if (source.table_ == table_)
        return append_all(*session_.make_copy(source, where), with_deleted(), long_text);

    Batch batch(*this);
    const RowMapper mapper(source.schema(), schema(), long_text);
    std::int64_t total = 0;
    for (Scan rows(source, where); const Row* from = rows.next(); ++total) {
        append_row([&](Record& row, std::vector<bool>& assigned) {
            mapper.map(*from, row);
            mapper.mark(assigned);
            row.set_deleted(from->deleted());
        });
    }
    go_to_end();
    batch.commit();
    return total;
}

bool Cursor::lock_row() {
    // An appended row is nobody else's yet and counts as locked without a lock; at the end there
    // is nothing to lock.
    if (record() <= 0) return !at_end();
    if (!table_->lock_row(record())) return false;
    // Someone may have changed the row between reading and locking it.
    stand_on(fetch(record()));
    return true;
}

void Cursor::unlock_row() {
    table_->unlock_row(record());
}

bool Cursor::lock_table() {
    return table_->lock_table();
}

bool Cursor::holds_table_lock() const {
    return table_->holds_table_lock();
}

void Cursor::unlock_all() {
    table_->unlock_all();
}

void Cursor::sync() {
    table_->sync();
}

// Goes to `write_row` directly instead of through `write`, which would send the values back to the
// origin. A buffered change of the row is dropped first, and original and row are both read from
// the table, so only the given fields change.
void Cursor::accept_fetched(const Values& values) {
    if (record() <= 0) return;
    forget(record());
    Change change{table_->fetch(record()), table_->fetch(record()), std::vector<bool>(schema().size())};
    assign_all(change.row, change.assigned, values);
    Table::Writing writing(*table_);
    const Record row = write_row(change, Conflicts::override);
    writing.commit();
    stand_on(row);
}

}  // namespace virmo::db
