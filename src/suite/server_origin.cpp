/*
 * Runs a query on the server, feeds its rows to a cursor and carries the cursor's changes back.
 * Constructing the origin already runs the query; the first `fetch` uses up that statement, and
 * later ones run the query again. `columns_`, `fields_` and a cursor row share one numbering, and
 * `Layout` picks from it the positions that belong to the table. An insert or update ends by
 * reading the row back into `change.amended`. Parameters go by position, so values have to be
 * appended in the order of their marks in the statement.
 */
#include "suite/server_origin.h"

#include <algorithm>
#include <charconv>

#include "suite/server_rows.h"
#include "suite/server_schema.h"

namespace virmo::suite {
namespace {

// Eight bytes, lowest first, become sixteen digits: D1 07 and six zero bytes give
// 00000000000007D1. `version_bytes` has to undo exactly this, or a row would not match its own
// version.
std::string version_digits(const Bytes& version) {
    return fmt::format("{:016X}", ByteReader(version.data, "a row's version").take_le<std::uint64_t>());
}

Bytes version_bytes(std::string_view digits) {
    std::uint64_t number = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), number, 16);
    Bytes version;
    append_le<std::uint64_t>(version.data, number);
    return version;
}

}  // namespace

std::unique_ptr<db::Cursor> open_server_cursor(runtime::Runtime& runtime, ServerQuery query) {
    auto origin = std::make_unique<ServerOrigin>(runtime.service<odbc::Connections>(), std::move(query));
    // Taken before the call, because the arguments of `make_cursor` may be evaluated in either
    // order and `origin` could already be moved from.
    const db::Fields fields = origin->fields();
    return runtime.session().make_cursor(fields, std::move(origin));
}

ServerOrigin::ServerOrigin(odbc::Connections& connections, ServerQuery query)
    : connections_(connections), query_(std::move(query)) {
    // `columns_` is still empty here, so `start_query` skips its comparison. The columns of this
    // first run are what every later run is held to.
    start_query();
    columns_ = running_->columns();
    fields_ = cursor_fields(query_.table, columns_);
}

// Reading.

void ServerOrigin::start_query() {
    auto statement = std::make_unique<odbc::Statement>(server(), query_.select, odbc::Statement::Use::once);
    statement->open(query_.parameters);
    // Values are matched to fields by position, so a rerun has to bring the same names in the same
    // order. Types are not compared. `running_` is set only after this check has passed.
    if (!columns_.empty() &&
        !std::ranges::equal(statement->columns(), columns_, {}, &odbc::Column::name, &odbc::Column::name)) {
        fail(Errc::type_mismatch, "Table {} has other columns on the server than when it was opened",
             query_.table);
    }
    running_ = std::move(statement);
}

void ServerOrigin::fetch(const Sink& sink) {
    if (!running_) start_query();
    // Taking the statement out leaves `running_` empty, so the next fetch runs the query anew,
    // even when the sink throws halfway.
    const std::unique_ptr<odbc::Statement> statement = std::move(running_);

    for (odbc::Tuple row; statement->fetch(row);) {
        for (std::size_t position = 0; position < row.size(); ++position) {
            row[position] = as_held(position, std::move(row[position]));
        }
        sink(row);
    }
}

Value ServerOrigin::as_held(std::size_t position, Value fetched) const {
    static const DateTime empty_date(Date(1900, 1, 1));
    const db::Field& field = fields_[position];
    // A null survives only in a field that takes nulls; elsewhere it becomes the empty value of
    // the field's type. The date is compared together with its time.
    const bool is_blank =
        fetched.is_null() ? !field.nullable : fetched.has_date() && fetched.date_time() == empty_date;
    if (is_blank) return Value::empty_of(field.value_type());
    return is_version(position) ? version_digits(fetched.bytes()) : std::move(fetched);
}

db::Values ServerOrigin::read_again(const db::Row& row) {
    // Without a unique key the condition could find a twin of the row, so nothing is read.
    if (!layout().key_is_unique) return {};
    odbc::Tuple parameters;
    const std::string select = select_stored() + matching(row, layout().key, parameters);
    return stored_values(server().query(select, parameters));
}

// Ends in an open WHERE for the caller to complete. Its columns come in the order of
// `layout().stored`, on which `stored_values` relies.
std::string ServerOrigin::select_stored() {
    return fmt::format("SELECT {} FROM {} WHERE ", odbc::identifiers(names(layout().stored)),
                       odbc::identifier(query_.table));
}

db::Values ServerOrigin::stored_values(const odbc::Result& result) {
    db::Values values;
    if (result.rows.empty()) return values;
    // The result's columns are counted apart from the cursor's positions: with `stored` = {0, 2},
    // result column 1 goes to field 2.
    for (std::size_t column = 0; const std::size_t position : layout().stored) {
        values.set(fields_[position].name, as_held(position, result.rows.front()[column++]));
    }
    return values;
}

// The table behind the query.

const ServerOrigin::Layout& ServerOrigin::layout() {
    // Put off until needed, because it asks the server about the table and fails when no column
    // can be written. Fetching does not come here, so such a query can still be read. After a
    // failure `layout_` stays empty and the next call tries again.
    if (!layout_) layout_ = learn_layout();
    return *layout_;
}

ServerOrigin::Layout ServerOrigin::learn_layout() const {
    const std::vector<odbc::Column> table = server().columns(query_.table);
    Layout layout;
    for (std::size_t position = 0; position < columns_.size(); ++position) {
        const odbc::Column* column = find_column(table, columns_[position].name);
        // A column whose name the table does not have, such as a computed one, is shown in the
        // cursor but neither written nor read back.
        if (column == nullptr) continue;
        layout.stored.push_back(position);
        if (column->is_writable()) layout.writable.push_back(position);
        if (column->identity) layout.identity = position;
        if (column->type == odbc::SqlType::row_version) layout.version = position;
    }
    if (layout.writable.empty())
        fail(Errc::read_only, "The query has no column of table {} to write", query_.table);

    // The identity column wins over the primary key, but only if the query fetched it.
    const std::vector<std::string> key =
        layout.identity ? names({*layout.identity}) : server().primary_key(query_.table);
    for (const std::string& name : key) {
        if (const odbc::Column* column = find_column(columns_, name)) {
            layout.key.push_back(static_cast<std::size_t>(column - columns_.data()));
        }
    }
    // Every part of the key must have been fetched. With a primary key of (a, b) and only a in the
    // query, the sizes are 1 and 2, and the writable columns take the key's place.
    layout.key_is_unique = !key.empty() && layout.key.size() == key.size();
    if (!layout.key_is_unique) layout.key = layout.writable;
    return layout;
}

std::vector<std::string> ServerOrigin::names(const Positions& positions) const {
    std::vector<std::string> names;
    for (const std::size_t position : positions) names.push_back(columns_[position].name);
    return names;
}

/// The condition that these columns hold what the row does. The server compares no long values.
std::string ServerOrigin::matching(const db::Row& row, const Positions& positions,
                                   odbc::Tuple& parameters) const {
    std::vector<std::string> terms;
    for (const std::size_t position : positions) {
        if (columns_[position].is_long()) continue;
        const std::string name = odbc::identifier(columns_[position].name);
        const Value value = is_version(position) ? version_bytes(row.text(position)) : row.value(position);
        if (value.is_null()) {
            // In SQL `= NULL` is true for no row, so a null gets a term of its own, without a mark
            // or a parameter.
            terms.push_back(name + " IS NULL");
        } else if (value.type() == Type::date_time && !value.is_empty()) {
            // The server keeps fractions of a second, and the cursor does not.
            terms.push_back(fmt::format("{0} >= ? AND {0} < ?", name));
            // Two marks, two parameters: a row held as 10:00:00 still matches 10:00:00.350 on the
            // server, but not 10:00:01.
            parameters.insert(parameters.end(), {value, value.date_time().plus_seconds(1)});
        } else {
            terms.push_back(name + " = ?");
            parameters.push_back(value);
        }
    }
    // Happens when every compared column is long.
    if (terms.empty()) fail(Errc::invalid_key, "Nothing tells the rows of table {} apart", query_.table);
    return text::join(terms, " AND ");
}

/// The condition that finds the row, unless someone else has changed it and that matters.
std::string ServerOrigin::unchanged(const db::Row& row, const Positions& watched, bool force,
                                    odbc::Tuple& parameters) {
    // With key {0}, assigned column {2} and the version at 5, this becomes {0, 5}; without a
    // version {0, 2}; when forced, just {0}. If the key is not unique, it already holds all
    // writable columns, and `force` makes no difference.
    Positions compared = layout().key;
    if (!force && layout().key_is_unique) {
        const Positions more = layout().version ? Positions{*layout().version} : watched;
        compared.insert(compared.end(), more.begin(), more.end());
    }
    return matching(row, compared, parameters);
}

// Writing.

void ServerOrigin::write_back(std::span<db::RowChange> changes, bool force) {
    odbc::Transaction transaction(server());
    // A conflict or server error in any change is thrown past the commit.
    for (db::RowChange& change : changes) write(change, force);
    transaction.commit();
}

/// The server has no deletion marks: a row that is marked is gone there, and one that is recalled is new.
void ServerOrigin::write(db::RowChange& change, bool force) {
    // A row that was added and deleted again before it was ever written matches no branch below,
    // and nothing is sent for it.
    const bool is_stored = change.before != nullptr && !change.before->deleted();
    if (change.after.deleted()) {
        if (is_stored) erase(*change.before, force);
    } else if (is_stored) {
        update(change, force);
    } else {
        insert(change);
    }
}

void ServerOrigin::insert(db::RowChange& change) {
    odbc::Tuple values;
    // The values follow the same list as the names in the statement. All writable columns are
    // sent, assigned or not.
    for (const std::size_t position : layout().writable) values.push_back(change.after.value(position));
    const std::string insert = insert_statement(query_.table, names(layout().writable));

    if (layout().identity) {
        // The new number is known only within the batch that made it.
        const std::string number = odbc::identifier(columns_[*layout().identity].name);
        change.amended = stored_values(server().query(
            fmt::format("{}; {}{} = SCOPE_IDENTITY()", insert, select_stored(), number), values));
    } else {
        server().execute(insert, values);
        // Here the row already carries its key, so it can be looked up by the values just
        // inserted.
        change.amended = read_again(change.after);
    }
}

void ServerOrigin::update(db::RowChange& change, bool force) {
    Positions assigned;
    std::vector<std::string> assignments;
    odbc::Tuple parameters;
    for (const std::size_t position : layout().writable) {
        if (!change.assigned[position]) continue;
        assigned.push_back(position);
        assignments.push_back(odbc::identifier(columns_[position].name) + " = ?");
        parameters.push_back(change.after.value(position));
    }
    // With nothing assigned no statement runs, but the row is still read back. The condition uses
    // the old values and the reading back the new ones: when a primary key goes from 7 to 8, the
    // update looks for 7 and `read_again` for 8.
    if (!assigned.empty()) {
        // `unchanged` appends its parameters behind those of SET, as the marks stand in the text.
        // TOP (1) spares the twins of a row that has no unique key.
        const std::string update = fmt::format("UPDATE TOP (1) {} SET {} WHERE {}",
                                               odbc::identifier(query_.table), text::join(assignments, ", "),
                                               unchanged(*change.before, assigned, force, parameters));
        // Even a forced update needs a row to change, unlike a forced deletion.
        if (server().execute(update, parameters) == 0) conflict();
    }
    // The number is the server's, whatever was assigned to its field.
    change.amended = read_again(layout().identity ? *change.before : change.after);
}

void ServerOrigin::erase(const db::Row& row, bool force) {
    odbc::Tuple parameters;
    const std::string erase = fmt::format("DELETE TOP (1) FROM {} WHERE {}", odbc::identifier(query_.table),
                                          unchanged(row, layout().writable, force, parameters));
    // When forced, a row that is already gone counts as deleted.
    if (server().execute(erase, parameters) == 0 && !force) conflict();
}

void ServerOrigin::conflict() const {
    fail(Errc::update_conflict, "Someone else has changed or deleted a row of table {}", query_.table);
}

}  // namespace virmo::suite
