/*
 * Runs a SELECT statement as the source of a cursor's rows, and takes changes back to the table
 * behind them. A view over a single table gets a hidden last column with record numbers; `fetch`
 * strips it from the rows and keeps the numbers, and `write_back` uses them to find each row
 * through a private, buffered cursor. The statement runs once on construction, to learn the
 * columns, and the first `fetch` uses up that result. `open_view` therefore asks for the fields
 * first, then gives the view to its cursor, and attaches that cursor before any write.
 * `read_columns` goes without a cursor and passes chosen columns straight to a sink.
 */
#include <algorithm>

#include "platform/db/select.h"
#include "platform/db/select_join.h"
#include "platform/db/select_list.h"
#include "platform/db/select_result.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

namespace virmo::db {
namespace sql {
namespace {

constexpr int deepest_views = 4;

/// Whether each row of the result is one combination of the sources' rows.
bool only_joins_and_filters(const Statement& statement) {
    const Selection& first = statement.selections[0];
    return statement.selections.size() == 1 && !first.distinct && !is_grouped(first);
}

// With one source and no grouping, a row of the result stands for one row of that source, which is
// what writing back needs.
bool shows_rows_of_one_source(const Statement& statement) {
    return only_joins_and_filters(statement) && statement.selections[0].from.size() == 1;
}

/// A statement that only joins and filters, and gives the rows of the source.
Statement statement_behind(const Session& session, std::string_view source) {
    // A name that the session itself finds comes before a view of that name in the container.
    const Container* container = session.find(source) == nullptr ? session.current_container() : nullptr;
    if (const std::optional<std::string> view = container ? container->view(source) : std::nullopt) {
        Statement own = parse_statement(*view);
        // Any other view is read as a whole by the statement below, because its rows are not plain
        // combinations of its sources' rows.
        if (only_joins_and_filters(own) && !own.top && !own.selections[0].having) return own;
    }
    Statement whole = parse_statement("SELECT * FROM source");
    // The name is put in after parsing, so it need not be one that the parser would accept.
    whole.selections[0].from[0].name = source;
    return whole;
}

const Syntax& column_named(const SelectList& list, std::string_view name, std::string_view source) {
    for (std::size_t column = 0; column < list.size(); ++column) {
        if (text::equal_ignoring_case(list[column].name, name)) return list[column].expression;
    }
    fail(Errc::unknown_name, "{} has no column {}", source, name);
}

std::vector<std::string> names_of(const Result& result) {
    std::vector<std::string> names;
    for (const Field& field : result.fields(/*roomy=*/true)) names.push_back(field.name);
    return names;
}

class View final : public Origin {
public:
    View(Session& session, std::string_view statement)
        : session_(session), statement_(parse_statement(statement)) {
        const Override deeper = nested();
        // Must come before the run: it adds the hidden column, which the first result and
        // `columns_` then include.
        if (shows_rows_of_one_source(statement_)) tie_to_table();
        first_result_ = run();
        columns_ = names_of(*first_result_);
    }

    void attach(const Cursor& cursor) { cursor_ = &cursor; }

    Fields fields() const {
        // Works only until the first `fetch`, which takes the result away.
        Fields fields = first_result_->fields(/*roomy=*/true);
        if (table_) fields.pop_back();
        return fields;
    }

    CursorKind kind() const override { return CursorKind::view; }

    void fetch(const Sink& sink) override {
        const Override deeper = nested();
        const Result result = first_result_ ? *std::exchange(first_result_, {}) : run();
        // The cursor was made with the old columns, so rows of another shape must not reach it.
        if (names_of(result) != columns_)
            fail(Errc::invalid_argument, "The columns of a view have changed: it must be opened anew");
        if (!table_) return result.deliver(sink);

        // Gathered aside, so that a failure during delivery leaves the earlier numbers in place.
        std::vector<RecordNumber> records;
        result.deliver([&](std::span<const Value> row) {
            records.push_back(row.back().integer());
            sink(row.first(row.size() - 1));
        });
        records_ = std::move(records);
        edition_ = Snapshot(*table_).table().edition();
    }

    void write_back(std::span<RowChange> changes, bool force) override {
        if (!table_) return;

        forget_lost_rows();
        // Runs on each way out. If one row fails, the changes buffered before it are dropped and
        // do not slip into the next commit.
        const Finally drop_the_rest([this] { table_->revert(); });
        std::vector<RecordNumber> written;
        for (const RowChange& change : changes) written.push_back(buffer(change, force));
        table_->commit(force ? Conflicts::override : Conflicts::fail);

        for (std::size_t i = 0; i < changes.size(); ++i) {
            // Only new rows need more work: their numbers are added behind the known ones in the
            // order of the changes, and the stored values are reported back.
            if (changes[i].before != nullptr) continue;
            table_->go(written[i]);
            records_.push_back(table_->record());
            // The table may have numbered the new row.
            for (const auto& [column, field] : fields_) {
                changes[i].amended.set(changes[i].after.schema()[column].name, table_->value(field));
            }
        }
    }

private:
    Result run() const {
        return execute({.session = session_, .view = this, .table = table_.get()}, statement_);
    }

    /// Ends a view that reads itself.
    Override<int> nested() const {
        int& nesting = session_.environment().nesting;
        // Nesting 0 to 3 passes, so a fifth view inside four others is refused. The caller must
        // keep the returned guard for as long as the statement runs.
        if (nesting >= deepest_views) fail(Errc::invalid_argument, "Views are nested too deeply");
        return {nesting, nesting + 1};
    }

    /// Has the statement deliver each row's number in a last, hidden column.
    void tie_to_table() {
        Selection& selection = statement_.selections[0];
        Sources sources({session_}, statement_, selection);
        // A source of another kind leaves `table_` null, and the view then keeps its changes to
        // itself.
        if (sources[0].cursor().kind() != CursorKind::table) return;

        // Built before the hidden column is added, so that column never gets into `fields_`.
        // Computed columns have no field and are left out too, so changes to them do not reach the
        // table.
        const SelectList list(sources, selection.items);
        for (std::size_t column = 0; column < list.size(); ++column) {
            if (list[column].field)
                fields_.emplace(column, sources[0].cursor().schema()[list[column].field->position].name);
        }
        table_ = session_.open_private(sources[0].cursor().path());
        // Holds all rows of one `write_back` until its single commit.
        table_->set_buffering(Buffering::optimistic_table);
        selection.items.push_back({.expression = expr::parse("RECNO()"), .name = "(record)"});
    }

    /// A number that has lost its row, in the view or in the table, may come to mean another.
    void forget_lost_rows() {
        // Brings the list to the view's present row count. Places added here hold 0, which means
        // no known row.
        records_.resize(cursor_->record_count());
        // Held to the end, so that the edition and the count of kept rows belong to the same state
        // of the table.
        const Snapshot still(*table_);
        if (edition_ == still.table().edition()) return;
        // If 10 rows kept their numbers, record 10 stays valid and record 12 becomes 0, which
        // `go_to_source_of` later reports as a conflict.
        const RecordNumber kept = still.table().rows_kept_since(edition_);
        edition_ = still.table().edition();
        std::ranges::replace_if(
            records_, [&](RecordNumber record) { return record > kept; }, 0);
    }

    void go_to_source_of(const Row& row) {
        // Record numbers in the view start at 1, places in the list at 0.
        const RecordNumber record = records_.at(row.record() - 1);
        if (record == 0)
            fail(Errc::update_conflict, "The rows of {} have moved since the view was read", table_->path());
        table_->go(record);
    }

    /// Makes the change in the table's buffer, and gives the number of its row there.
    RecordNumber buffer(const RowChange& change, bool force) {
        if (change.before == nullptr) {
            table_->append();
        } else {
            go_to_source_of(*change.before);
            // Compares the table's row as it is now, so it must come after the move to that row
            // and before the first `set`.
            if (!force) check_unchanged(change);
        }
        for (const auto& [column, field] : fields_) {
            // Columns that were not assigned are left alone, so what others wrote to them is kept.
            if (change.assigned[column]) table_->set(field, change.after.value(column));
        }
        const bool was_deleted = change.before != nullptr && change.before->deleted();
        if (change.after.deleted() && !was_deleted) table_->erase();
        if (!change.after.deleted() && was_deleted) table_->recall();
        return table_->record();
    }

    void check_unchanged(const RowChange& change) const {
        // A row deleted by someone else counts as changed only where the session hides deleted
        // rows. Among the columns only the assigned ones are compared, so a change elsewhere in
        // the row is no conflict.
        bool changed = table_->deleted() && !change.before->deleted() && session_.hide_deleted;
        for (const auto& [column, field] : fields_) {
            changed =
                changed || (change.assigned[column] && table_->value(field) != change.before->value(column));
        }
        if (changed)
            fail(Errc::update_conflict, "Row {} of {} was changed by someone else", table_->record(),
                 table_->path());
    }

    Session& session_;
    Statement statement_;
    /// Run early, to learn the fields.
    std::optional<Result> first_result_;
    std::vector<std::string> columns_;
    /// The cursor that holds the view's rows.
    const Cursor* cursor_ = nullptr;

    /// Where changes go; null when they stay in the view. Being open, it cannot be packed elsewhere.
    std::unique_ptr<Cursor> table_;
    /// The table's field of each plain column, and its row of each row, by their places in the view.
    std::map<std::size_t, std::string> fields_;
    std::vector<RecordNumber> records_;
    /// The edition of the table that those numbers belong to.
    std::size_t edition_ = 0;
};

}  // namespace
}  // namespace sql

std::unique_ptr<Cursor> open_view(Session& session, std::string_view statement) {
    auto view = std::make_unique<sql::View>(session, statement);
    const Fields fields = view->fields();
    // The cursor takes over the view below; the reference stays good for attaching, as the object
    // itself does not move.
    sql::View& origin = *view;
    std::unique_ptr<Cursor> cursor = session.make_cursor(fields, std::move(view));
    origin.attach(*cursor);
    return cursor;
}

void read_columns(Session& session, std::string_view source, const std::vector<std::string>& columns,
                  const Origin::Sink& sink) {
    const sql::Statement statement = sql::statement_behind(session, source);
    const sql::Selection& selection = statement.selections[0];
    sql::Sources sources({session}, statement, selection);
    const sql::SelectList list(sources, selection.items);

    std::vector<expr::TermPtr> terms;
    terms.reserve(columns.size());
    for (const std::string& name : columns)
        terms.push_back(sources.bind(sql::column_named(list, name, source)));

    // One buffer serves all rows, so a sink must copy what it wants to keep.
    std::vector<Value> values(terms.size());
    sql::for_each_combination(sources, selection, [&] {
        for (std::size_t i = 0; i < terms.size(); ++i) values[i] = terms[i]->value();
        sink(values);
        return true;
    });
}

}  // namespace virmo::db
