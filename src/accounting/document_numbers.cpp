/*
 * Looks up document numbers in one field of a table, locally or by SQL on the server, and finds
 * the highest counter that fits a mask. The queries settle the case without a table first and then
 * branch on on_server_. A local search for the highest counter walks an index tag from its high
 * end, or reads the whole table when no tag fits. The server search fetches candidates by LIKE,
 * and counter_in judges them as it does locally. When the server fails to answer, holds, seek and
 * highest return an empty optional, which a caller must tell from false or 0.
 */
#include "accounting/document_numbers.h"

#include <algorithm>

#include "accounting/document_tables.h"
#include "platform/db/key_range.h"
#include "platform/db/transaction.h"
#include "suite/number_tags.h"
#include "suite/server_schema.h"
#include "suite/sql_engine.h"

namespace virmo::accounting {
namespace {

/// 0 unless digits follow the prefix: FA-12 is no number of the mask FA.
Decimal counter_in(std::string_view number, const frame::NumberMask& mask) {
    // With the mask FA, "FA 12" has the middle 12 and goes on to counter_of, while FA-12 has -12
    // and yields 0, which cannot raise a maximum.
    const std::string middle = text::trim(mask.middle_of(number));
    return !middle.empty() && text::is_digit(middle.front()) ? mask.counter_of(number) : 0;
}

/// The search for the highest counter in a local table. With the table's number tags it takes one seek for
/// each document type and each length of a number; without them it reads the table.
class HighestCounter {
public:
    // Keeps references to its arguments and must not outlive them. DocumentNumbers::highest uses
    // it up within one expression.
    HighestCounter(const db::Cursor& table, const std::string& field, const DocumentNumbers::Search& search)
        : table_(table), field_(field), mask_(search.mask), type_(search.type) {}

    Decimal find() {
        const bool has_types = table_.has("typobratu");
        const bool by_ending = text::length(mask_.suffix()) >= suite::ending_length;
        const auto tag =
            db::tag_on(table_, (by_ending ? suite::ending_key : suite::number_key)(field_, has_types));
        if (!tag) {
            table_.scan(db::whole_table(), [this](const db::Row& row) { return consider(row), true; });
            return highest_;
        }

        const db::Snapshot still(table_);
        // Follows the order of the key: the ending when the suffix is long enough for one, then
        // the type, then the number.
        const std::string start =
            (by_ending ? text::right(mask_.suffix(), suite::ending_length) : "") + type_;
        const std::size_t type_width = has_types ? table_.schema()["typobratu"].width : 0;
        // A type longer than its field fits no row. The check also keeps the unsigned subtraction
        // below from wrapping round.
        if (text::length(type_) > type_width) return 0;
        // The number starts behind the full width of the type. With type FA in a field of width 4,
        // each two-character text found behind FA, such as 01, gets a search of its own.
        for (const std::string& rest : continuations({*tag, start}, type_width - text::length(type_))) {
            search_each_length(*tag, start + rest);
        }
        return highest_;
    }

private:
    /// How the highest key of the range goes on behind its start; empty when it has no keys.
    std::string next_rest(const db::KeyRange& range) const {
        std::string found;
        db::scan_down(table_, range, [&](std::string_view rest, const db::Row&) {
            found = rest;
            return false;
        });
        return found;
    }

    /// The different texts of that length with which the keys of the range go on.
    std::vector<std::string> continuations(db::KeyRange range, std::size_t length) const {
        if (length == 0) return {""};
        std::vector<std::string> found;
        for (std::string rest = next_rest(range); !rest.empty(); rest = next_rest(range)) {
            // The text just found becomes the new upper bound, so the next seek skips all keys
            // that share it. The loop ends when nothing lies below.
            range.below = found.emplace_back(text::left(rest, length));
        }
        return found;
    }

    void search_each_length(const std::string& tag, const std::string& start) {
        const std::size_t width = table_.schema()[field_].width;
        // Leading blanks of a right-aligned number are part of its key. With width 10 and prefix
        // FA, 0 to 7 blanks are tried, which leaves at least one character behind the prefix.
        for (std::size_t blanks = 0; blanks + text::length(mask_.prefix()) < width; ++blanks) {
            db::KeyRange range{tag, start + std::string(blanks, ' ') + mask_.prefix()};
            // Someone may have typed blanks behind the prefix.
            do {
                search_counters(tag, range.start);
                // Goes on only while some key has a blank in this place. An empty prefix gets one
                // pass, because the outer loop already tries its blanks.
                range.start += ' ';
            } while (!mask_.prefix().empty() && !next_rest(range).empty());
        }
    }

    /// Among counters of one length, none that sorts below one of nothing but digits can be higher.
    void search_counters(const std::string& tag, const std::string& start) {
        // The colon comes right after 9 in ASCII, so the scan starts at the highest key that goes
        // on with a digit.
        const std::string behind_digits = ":";
        db::scan_down(table_, {tag, start, behind_digits}, [this](std::string_view rest, const db::Row& row) {
            // True goes on to the next lower key. A counted row with 0107 ends the scan, while
            // 0107A or a deleted row does not. A key that goes on with no digit ends it too, as no
            // digits sort below it.
            return text::is_digit(rest.front()) && !(consider(row) && has_plain_counter(row));
        });
    }

    /// False for a row that does not count.
    bool consider(const db::Row& row) {
        const std::string number = row.text(field_);
        // The range of a tag does not rule out deleted rows or those with a zakltyp, so each row
        // is checked here as well.
        if (row.deleted() || !mask_.fits(number) || !is_of_type(row)) return false;
        highest_ = std::max(highest_, counter_in(number, mask_));
        return true;
    }

    bool is_of_type(const db::Row& row) const {
        // Without a type neither field is read, so a table that lacks them will do.
        return type_.empty() || (row.text("typobratu").starts_with(type_) && row.trimmed("zakltyp").empty());
    }

    bool has_plain_counter(const db::Row& row) const {
        return std::ranges::all_of(text::trim_left(mask_.middle_of(row.text(field_))), text::is_digit);
    }

    const db::Cursor& table_;
    const std::string& field_;
    const frame::NumberMask& mask_;
    const std::string& type_;
    Decimal highest_;
};

/// For a pattern whose escape character is "!".
std::string literally(std::string text) {
    // The escape character must come first, or the marks put before the others would be escaped
    // again. A_1% becomes A!_1!%.
    for (const std::string_view special : {"!", "%", "_", "["})
        text = text::replace_all(text, special, fmt::format("!{}", special));
    return text;
}

}  // namespace

DocumentNumbers::DocumentNumbers(runtime::Runtime& runtime, std::string table, std::string field,
                                 bool on_server, int handle)
    : runtime_(runtime),
      table_(std::move(table)),
      field_(std::move(field)),
      on_server_(on_server),
      handle_(handle) {}

db::Cursor& DocumentNumbers::local_table() const {
    return open_unless_open(runtime_, table_, {.select = false});
}

std::size_t DocumentNumbers::width() const {
    if (table_.empty()) return 0;
    // A server table that is already open as a cursor gives the width itself, without a question
    // to the server.
    if (!on_server_ || runtime_.session().find(table_) != nullptr)
        return local_table().schema()[field_].width;

    const auto columns = suite::sql_connection(runtime_, handle_).columns(table_);
    const odbc::Column* column = suite::find_column(columns, field_);
    if (column == nullptr) fail(Errc::unknown_name, "{} has no field {}", table_, field_);
    return column->size;
}

/// Between them they take the rows with that number. A tag finds it only with its leading blanks.
std::vector<db::Where> DocumentNumbers::spellings(std::string_view number) const {
    std::string spelling = text::trim(number);
    if (!db::tag_on(local_table(), field_)) {
        return {db::where([this, spelling](const db::Row& row) { return row.trimmed(field_) == spelling; })};
    }
    std::vector<db::Where> all;
    // FA12 in a field of width 6 gives three spellings, with 0, 1 and 2 leading blanks. A number
    // longer than the field gives none, so no row is found.
    for (const std::size_t room = width(); text::length(spelling) <= room; spelling.insert(0, " ")) {
        all.push_back(db::where(field_, spelling));
    }
    return all;
}

std::optional<bool> DocumentNumbers::holds(std::string_view number) const {
    if (table_.empty()) return false;
    if (on_server_) return server_holds(number);

    const db::Snapshot still(local_table());
    return std::ranges::any_of(spellings(number), [this](const db::Where& spelling) {
        // Searches the whole table, also rows that a filter hides, which is where it differs from
        // seek.
        return local_table().first(spelling && db::whole_table() && db::without_deleted()).has_value();
    });
}

std::optional<bool> DocumentNumbers::seek(std::string_view number) const {
    if (table_.empty() || on_server_) return holds(number);

    db::Cursor& table = local_table();
    // A number too long for the field has no spellings, so find is never called. The table must
    // stand at its end in that case too.
    table.go_to_end();
    const db::Snapshot still(table);
    return std::ranges::any_of(spellings(number), [&](const db::Where& spelling) {
        return table.find(spelling && db::without_deleted());
    });
}

std::optional<Decimal> DocumentNumbers::highest(const Search& search) const {
    if (table_.empty()) return 0;
    return on_server_ ? highest_on_server(search) : HighestCounter(local_table(), field_, search).find();
}

std::optional<bool> DocumentNumbers::server_holds(std::string_view number) const {
    const std::string query = fmt::format("SELECT COUNT(*) FROM {} WHERE {} IN (?, ?)",
                                          odbc::identifier(table_), odbc::identifier(field_));
    std::optional<bool> found;
    attempt([&] {
        odbc::Connection& server = suite::sql_connection(runtime_, handle_);
        // Asks for the number without its leading blanks and with those it was given. If the call
        // fails, found stays empty instead of becoming false.
        found = server.scalar(query, {text::trim(number), text::trim_right(number)}).integer() > 0;
    });
    return found;
}

std::optional<Decimal> DocumentNumbers::highest_on_server(const Search& search) const {
    const std::string field = odbc::identifier(field_);
    std::string query =
        fmt::format("SELECT {0} FROM {1} WHERE {2} LIKE ? ESCAPE '!' AND RTRIM({0}) LIKE ? ESCAPE '!'", field,
                    odbc::identifier(table_), search.aligned ? "LTRIM(" + field + ")" : field);
    // Prefix and suffix are only tested apart, so FA-12 passes for the prefix FA and counter_in
    // then gives it 0. The values fill the placeholders by position, so the type must come after
    // these two.
    odbc::Tuple parameters{literally(search.mask.prefix()) + "%", "%" + literally(search.mask.suffix())};
    if (!search.type.empty()) {
        query += " AND [typobratu] = ? AND ISNULL([zakltyp], '') = ''";
        parameters.emplace_back(search.type);
    }

    Decimal highest;
    const bool answered = attempt([&] {
        for (const odbc::Tuple& row :
             suite::sql_connection(runtime_, handle_).query(query, parameters).rows) {
            highest = std::max(highest, counter_in(row[0].text(), search.mask));
        }
    });
    // A failure in the middle of the rows discards the maximum so far, which could be too low.
    return answered ? std::optional(highest) : std::nullopt;
}

}  // namespace virmo::accounting
