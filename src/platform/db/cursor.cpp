// Moving and reading. Changing rows is in cursor_writes.cpp, changing whole tables in cursor_tables.cpp.

#include "platform/db/cursor.h"

#include <algorithm>
#include <numeric>

#include "platform/db/change.h"
#include "platform/db/indexes.h"
#include "platform/db/integrity.h"
#include "platform/db/scan.h"

namespace virmo::db {

// The blank row is taken from the parameter before `table_` is moved from it, because bases are
// initialised before members. The session keeps a bare pointer to the cursor, which the destructor
// takes out again.
Cursor::Cursor(Session& session, std::shared_ptr<Table> table, std::shared_ptr<Container> container,
               std::unique_ptr<Origin> origin)
    : Row(table->blank()),
      session_(session),
      table_(std::move(table)),
      container_(std::move(container)),
      origin_(std::move(origin)) {
    session_.cursors_.push_back(this);
}

Cursor::~Cursor() {
    while (!changes_.empty()) forget(changes_.begin()->first);
    std::erase(session_.cursors_, this);
}

CursorKind Cursor::kind() const {
    if (origin_) return origin_->kind();
    return path().empty() ? CursorKind::memory : CursorKind::table;
}

const std::string& Cursor::path() const {
    return table_->path();
}

bool Cursor::is_exclusive() const {
    return table_->is_exclusive();
}

// With no row left, the cursor lands on the table's blank row and the result is false.
bool Cursor::stand_on_next(Scan& scan) {
    const Record* row = scan.next();
    row != nullptr ? stand_on(*row) : stand_on(table_->blank());
    return row != nullptr;
}

bool Cursor::top() {
    return find(Where());
}

bool Cursor::bottom() {
    leave_row();
    const Where all;
    Scan scan(*this, all, {.backward = true});
    return stand_on_next(scan);
}

bool Cursor::next() {
    leave_row();
    if (at_end()) return false;
    const Where all;
    const Table::Reading reading(*table_);
    Scan scan(*this, all, {.from_current = true});
    return stand_on_next(scan);
}

// Unlike `next`, this leaves the cursor where it stands when no earlier row is found, so it does
// not go through `stand_on_next`.
bool Cursor::previous() {
    leave_row();
    const Where all;
    const Table::Reading reading(*table_);
    Scan scan(*this, all, {.backward = true, .from_current = true});
    const Record* row = scan.next();
    if (row != nullptr) stand_on(*row);
    return row != nullptr;
}

void Cursor::go(RecordNumber record) {
    leave_row();
    stand_on(fetch(record));
}

void Cursor::go_or_top(RecordNumber record) {
    leave_row();
    // A row can be reached if it is buffered under this very number, or if its stored number lies
    // from 1 to the record count. For anything else the cursor goes to the top.
    const RecordNumber stored = stored_number(record);
    if (changes_.contains(record) || (stored > 0 && stored <= record_count())) return go(record);
    top();
}

void Cursor::go_to_end() {
    leave_row();
    stand_on(table_->blank());
}

bool Cursor::find(const Where& where) {
    leave_row();
    const Table::Reading reading(*table_);
    Scan scan(*this, where);
    return stand_on_next(scan);
}

// Negative numbers count this cursor's appended rows from -1. With three entries in `appended_`,
// -1 reads entry 0, -3 reads entry 2, and -4 gives 0, which means no stored row. `ssize` is
// signed, so that negating it does not wrap.
RecordNumber Cursor::stored_number(RecordNumber record) const {
    if (record >= 0) return record;
    return record >= -std::ssize(appended_) ? appended_[-record - 1] : 0;
}

void Cursor::resume() {
    // The numbers of rows that were taken back go to the next rows that anyone appends.
    const RecordNumber kept = table_->rows_kept();
    while (!changes_.empty() && changes_.rbegin()->first > kept) forget(changes_.rbegin()->first);
    // The entries are set to 0 and not erased, because a row's negative number is its index here
    // and the later ones would shift.
    std::ranges::replace_if(
        appended_, [&](std::uint32_t stored) { return stored > kept; }, 0);

    // Read before the cursor moves to the blank row, which would change `record()`. Negative
    // numbers pass the test and are kept.
    const RecordNumber position = record() > kept ? 0 : record();
    stand_on(table_->blank());
    // `set_order` assigns `order_`, so it is given a copy. If the tag can no longer be set, the
    // order is dropped and the cursor carries on without one.
    if (!order_.empty() && !attempt([this] { set_order(std::string(order_)); })) order_.clear();
    if (position != 0) attempt([&] { stand_on(fetch(position)); });
}

Rows Cursor::rows(Where where) {
    return {*this, std::move(where)};
}

Rows::Rows(Cursor& cursor, Where where) : cursor_(cursor), where_(std::move(where)) {}

Rows::~Rows() = default;

Rows::Iterator Rows::begin() {
    cursor_.leave_row();
    scan_ = std::make_unique<Scan>(cursor_, where_);
    advance();
    return {*this};
}

// The body of the loop may have changed the current row, so the row is left before the scan moves
// on.
void Rows::advance() {
    cursor_.leave_row();
    cursor_.stand_on_next(*scan_);
}

void Cursor::scan(const Where& where, const std::function<bool(const Row&)>& visit) const {
    Scan rows(*this, where);
    const Record* row = rows.next();
    while (row != nullptr && visit(*row)) row = rows.next();
}

std::optional<Row> Cursor::first(const Where& where) const {
    const Table::Reading reading(*table_);
    Scan rows(*this, where);
    const Row* row = rows.next();
    return row == nullptr ? std::nullopt : std::optional(*row);
}

std::vector<Row> Cursor::collect(const Where& where) const {
    std::vector<Row> result;
    for (Scan rows(*this, where); const Row* row = rows.next();) result.push_back(*row);
    return result;
}

std::vector<RecordNumber> Cursor::numbers(const Where& where) const {
    std::vector<RecordNumber> result;
    // Growing by steps costs more than the scan itself, while room that stays untouched costs nothing.
    if (where.equalities.empty()) result.reserve(static_cast<std::size_t>(record_count()));
    for (Scan rows(*this, where); const Row* row = rows.next();) result.push_back(row->record());
    return result;
}

std::int64_t Cursor::count(const Where& where) const {
    std::int64_t total = 0;
    for (Scan rows(*this, where); rows.next() != nullptr;) ++total;
    return total;
}

Decimal Cursor::sum(FieldRef field, const Where& where) const {
    const std::size_t position = schema().position(field);
    // Starting from a zero with the field's decimals, a field with two of them sums to 0.00 when
    // no row matches.
    Decimal total = Decimal::scaled(0, schema()[position].decimals);
    for (Scan rows(*this, where); const Row* row = rows.next();) total += row->number(position);
    return total;
}

// Walks backward along a tag on the bare field, if there is one, and otherwise reads all rows that
// the scan gives. When no row is accepted, the result is a default `Value`.
Value Cursor::maximum(std::string_view field, const Where& where) const {
    const std::size_t position = schema().position(field);
    const expr::Syntax subject{.kind = expr::Syntax::Kind::name, .names = {schema()[position].name}};
    const Table::Reading reading(*table_);
    Scan::Route route;
    for (std::size_t tag = 0; tag < table_->indexes().size(); ++tag) {
        // An expression around the field does not match, and a tag with a filter or marked unique
        // is passed over, since it may leave rows out.
        const Key* key = table_->indexes().find_key(tag);
        if (key != nullptr && key->syntax().same_as(subject) && key->header().filter.empty() &&
            !key->header().unique) {
            route = {.backward = true, .tag = key->header().name};
        }
    }

    Value highest;
    const auto consider = [&](const Row& row) {
        Value value = row.value(position);
        if (compare(value, highest) > 0) highest = std::move(value);
    };
    Scan rows(*this, where, route);
    while (const Row* row = rows.next()) {
        consider(*row);
        // The first unbuffered row ends the walk. Buffered ones do not, as their values may differ
        // from those in the tag: if the stored values are 9, 7 and 5 and the 9 is now 3 in the
        // buffer, the walk goes on to 7.
        if (!route.tag.empty() && !changes_.contains(row->record())) break;
    }
    // A buffered value may be higher than the tag shows, such as a 5 changed to 12, so the
    // buffered rows that meet the condition are compared too.
    for (const auto& [record, change] : changes_) {
        if (rows.accepts(change->row)) consider(change->row);
    }
    return highest;
}

Row Cursor::fetch(RecordNumber record) const {
    // A row appended as -1 and stored as 120 may be buffered again under 120, so the number is
    // translated before the second lookup.
    if (!changes_.contains(record)) record = stored_number(record);
    const auto buffered = changes_.find(record);
    return buffered != changes_.end() ? buffered->second->row : table_->fetch(record);
}

std::int64_t Cursor::record_count() const {
    return table_->count();
}

void Cursor::set_order(std::string_view tag) {
    const Table::Reading reading(*table_);
    // Takes the name from the tag's header, not the caller's spelling. A tag order and a sorted
    // list replace each other.
    order_ = text::is_blank(tag) ? "" : table_->indexes().key(table_->indexes().position(tag)).header().name;
    sorted_.reset();
}

void Cursor::sort_by(const std::vector<SortKey>& keys) {
    leave_row();
    std::vector<std::uint32_t> records(record_count());
    std::iota(records.begin(), records.end(), 1);

    // One stable pass for each key, the last first, holds only one key of each row at a time.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        const RowExpression expression(session_, key->expression, alias_);
        // Indexed by record number, which starts at 1, so slot 0 stays unused.
        std::vector<Value> values(records.size() + 1);
        scan(whole_table() && with_deleted(), [&](const Row& row) {
            // Such a row has no slot in `values`, and it ends the scan.
            if (row.record() < 0 || row.record() > std::ssize(records)) return false;
            Value& value = values[row.record()] = expression.value(row);
            // Text is replaced in its slot by its collation key, computed once for each row, so
            // that the sort compares plain bytes.
            if (value.is_text())
                value = Bytes{sort_key(value.text(), session_.environment().formats.collation)};
            return true;
        });
        std::ranges::stable_sort(records, [&](std::uint32_t first, std::uint32_t second) {
            // Descending swaps the operands and does not negate the result, so equal keys still
            // count as equal and keep the order of the passes before.
            return key->descending ? compare(values[second], values[first]) < 0
                                   : compare(values[first], values[second]) < 0;
        });
    }
    // Reached once all passes are done: a key that fails to evaluate leaves the former order in
    // force.
    order_.clear();
    sorted_ = std::make_shared<std::vector<std::uint32_t>>(std::move(records));
}

void Cursor::set_filter(std::string_view condition) {
    // The expression is built first, so a condition that fails there leaves both the old filter
    // and its text. The cursor does not move, even if its row fails the new condition.
    filter_ =
        text::is_blank(condition) ? nullptr : std::make_shared<RowExpression>(session_, condition, alias_);
    filter_text_ = text::trim(condition);
}

}  // namespace virmo::db
