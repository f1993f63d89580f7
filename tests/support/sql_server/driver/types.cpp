/*
 * Describes the server's column types and carries values between them and SQLite's few storage
 * classes. `read` builds a type from tokens, `stored_name` writes it into a SQLite declaration and
 * `stored_as` gets it back, so what the one writes the other must be able to read. `conform` turns
 * a value into what a column of the type holds, or throws a Refusal. `bind` and `give` hand values
 * to SQLite through `store`, and `value_of` takes them back, with dates and long decimals arriving
 * as text.
 */
#include "support/sql_server/driver/types.h"

#include <sqlext.h>

#include <algorithm>
#include <array>

#include "platform/base/code_page.h"
#include "platform/base/error.h"
#include "platform/base/text.h"

namespace virmo::test::server {
namespace {

// SQLite derives a column's affinity from words in its type's name. BLOB keeps it from converting
// what numeric, money or date columns hold, such as long decimals stored as text. INT, CHAR and
// TEXT come before BLOB in its rules, so int and varchar columns still get integer and text
// affinity.
constexpr std::string_view stored_prefix = "BLOB_";

// Size and places hold for a declaration without parentheses: numeric alone has 18 digits, varchar
// alone one character. The names are in lower case, as `read` searches for them.
const std::vector<ColumnType> known_types{
    {"bit", ColumnType::bit, SQL_BIT, 1},
    {"int", ColumnType::whole, SQL_INTEGER, 10},
    {"bigint", ColumnType::exact, SQL_BIGINT, 19},
    {"numeric", ColumnType::exact, SQL_NUMERIC, 18},
    {"decimal", ColumnType::exact, SQL_DECIMAL, 18},
    {"money", ColumnType::exact, SQL_DECIMAL, 19, 4},
    {"float", ColumnType::floating, SQL_FLOAT, 53},
    {"date", ColumnType::date, SQL_TYPE_DATE, 10},
    {"datetime", ColumnType::date_time, SQL_TYPE_TIMESTAMP, 23, 3},
    {"char", ColumnType::fixed_text, SQL_CHAR, 1},
    {"nchar", ColumnType::fixed_text, SQL_WCHAR, 1},
    {"varchar", ColumnType::text, SQL_VARCHAR, 1},
    {"nvarchar", ColumnType::text, SQL_WVARCHAR, 1},
    {"ntext", ColumnType::text, SQL_WLONGVARCHAR},
    {"varbinary", ColumnType::bytes, SQL_VARBINARY, 1},
    {"image", ColumnType::bytes, SQL_LONGVARBINARY},
    {"timestamp", ColumnType::row_version, SQL_BINARY, 8},
};

Decimal number_in(const Value& value) {
    if (value.is_logical()) return value.flag() ? 1 : 0;
    if (value.is_number()) return value.number();
    // `shown` calls back into this function only for logical values and numbers, which have
    // returned above, so the two do not recurse without end.
    if (const auto number = Decimal::parse(shown(value))) return *number;
    throw Refusal{"22018", "Error converting data type nvarchar to numeric."};
}

// The limit itself is already out: for numeric(5,2) it is 1000, so 999.99 passes and 1000 does
// not.
Decimal within(const Decimal& number, const Decimal& limit) {
    if (number.abs() >= limit) throw Refusal{"22003", "Arithmetic overflow error."};
    return number;
}

DateTime moment_in(const Value& value, int first_year) {
    const DateTime moment = read_moment(shown(value));
    // `read_moment` does not throw for a text without a date but returns an empty DateTime, so
    // this is the one check made on its result.
    if (moment.date().year() < first_year) throw Refusal{"22007", "The date is invalid or out of range."};
    return moment;
}

void check_length(std::size_t length, int size) {
    // A size of 0 means no limit, which is how `read` records MAX.
    if (size > 0 && length > static_cast<std::size_t>(size)) {
        throw Refusal{"22001", "String or binary data would be truncated."};
    }
}

bool fits_double(const Decimal& number) {
    // Counts the digits without the decimal point: 12.34 has the units 1234. A double gives back
    // up to 15 significant digits unchanged, hence the limit of 1E15.
    return Decimal::scaled(number.normalized().units(), 0).abs() < 1'000'000'000'000'000;
}

/// Hands a value to SQLite through whichever of the four functions suits it.
template <typename Whole, typename Real, typename Text, typename Blob>
void store(const Value& value, Whole whole, Real real, Text text, Blob blob) {
    // 42 goes in as an integer, 12.34 as a real and 1234567890123456, with its 16 digits, as text,
    // so that none is lost. For null no function is called, and the caller has to see to it.
    if (value.is_logical() ||
        (value.is_number() && value.number().places() == 0 && fits_double(value.number()))) {
        whole(number_in(value).to_integer());
    } else if (value.is_number() && fits_double(value.number())) {
        real(value.number().to_double());
    } else if (value.type() == Type::bytes) {
        blob(value.bytes().data);
    } else if (!value.is_null()) {
        text(shown(value));
    }
}

}  // namespace

ColumnType ColumnType::read(TokenReader& tokens) {
    std::string name = text::lower(tokens.name());
    // Both spellings become one name, which is what `stored_name` writes. An identity column,
    // declared INTEGER in SQLite, is read back as int this way.
    if (name == "integer") name = "int";
    if (name == "rowversion") name = "timestamp";
    const auto known = std::find_if(known_types.begin(), known_types.end(),
                                    [&](const ColumnType& type) { return type.name == name; });
    if (known == known_types.end()) throw Refusal{"42000", "Cannot find data type " + name + "."};

    ColumnType type = *known;
    if (tokens.accept("(")) {
        type.size = tokens.accept("MAX") ? 0 : std::stoi(tokens.take().text);
        if (tokens.accept(",")) type.places = std::stoi(tokens.take().text);
        tokens.expect(")");
    }
    // For numeric(10,2) the size is all 10 digits, of which 2 are places, so the places cannot
    // exceed the size.
    if (type.family == exact && (type.size > 38 || type.places > type.size)) {
        throw Refusal{"42000", "The precision or scale is out of range."};
    }
    return type;
}

ColumnType ColumnType::named(std::string_view declaration) {
    // The reader only refers to the tokens, so they are kept in a variable until `read` has
    // returned its copy of the type.
    const Tokens tokens = read_batch(declaration).at(0);
    TokenReader reader(tokens);
    return read(reader);
}

ColumnType ColumnType::stored_as(std::string_view name) {
    return named(name.starts_with(stored_prefix) ? name.substr(stored_prefix.size()) : name);
}

std::string ColumnType::stored_name() const {
    // Size and places are both written out, so the table's defaults play no part on reading back.
    // A MAX column has the size 0 and gets it again.
    return fmt::format("{}{}({},{})", stored_prefix, name, size, places);
}

Value ColumnType::conform(const Value& value) const {
    // Null fits each type here; whether the column allows it is left to NOT NULL in the table.
    if (value.is_null()) return value;
    if ((value.type() == Type::bytes) != (family == bytes || family == row_version)) {
        throw Refusal{"22018", "Operand type clash with " + name + "."};
    }
    switch (family) {
        case bit: return !number_in(value).is_zero();
        // Cuts the fraction off instead of rounding: 2.9 becomes 2 and -2.9 becomes -2.
        case whole: return within(number_in(value).rounded(0, Rounding::toward_zero), 2'147'483'648);
        case exact:
            // Rounds before it checks, since rounding can reach the limit: 999.996 in numeric(5,2)
            // becomes 1000.00 and is refused.
            return within(number_in(value).rounded(places),
                          *Decimal::parse(fmt::format("1E{}", std::min(size - places, 37))));
        case floating: return Decimal::from_double(number_in(value).to_double());
        case date: return moment_in(value, 1).date();
        // The server's datetime begins with the year 1753, its date with the year 1.
        case date_time: return moment_in(value, 1753);
        case fixed_text:
        case text: {
            std::string content = shown(value);
            if (!name.starts_with('n'))
                content = CodePage::windows().decode(CodePage::windows().encode_nearest(content));
            // Trailing blanks do not count towards the length: 'ab   ' passes for varchar(2) and
            // is cut to 'ab' below, while 'abc' is refused.
            check_length(text::length(text::trim_right_view(content)), size);
            if (family == fixed_text) return text::pad_right(content, static_cast<std::size_t>(size));
            return size == 0 ? content : text::left(content, static_cast<std::size_t>(size));
        }
        default: check_length(value.bytes().data.size(), size); return value;
    }
}

Value value_of(sqlite3_value* stored) {
    const auto content = [stored] {
        const auto* first = static_cast<const char*>(sqlite3_value_blob(stored));
        // The length comes from SQLite and not from a terminator, so zero bytes inside a text or
        // blob survive.
        return std::string(first, first + sqlite3_value_bytes(stored));
    };
    switch (sqlite3_value_type(stored)) {
        case SQLITE_INTEGER: return sqlite3_value_int64(stored);
        case SQLITE_FLOAT: return Decimal::from_double(sqlite3_value_double(stored));
        case SQLITE_TEXT: return content();
        case SQLITE_BLOB: return Bytes{content()};
        default: return {};
    }
}

void bind(sqlite3_stmt* statement, int number, const Value& value) {
    // `store` does nothing for null, so the parameter is cleared first; otherwise a statement used
    // again would keep its earlier value.
    sqlite3_bind_null(statement, number);
    store(
        value, [&](std::int64_t it) { sqlite3_bind_int64(statement, number, it); },
        [&](double it) { sqlite3_bind_double(statement, number, it); },
        [&](const std::string& it) {
            sqlite3_bind_text64(statement, number, it.data(), it.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        },
        [&](const std::string& it) {
            sqlite3_bind_blob64(statement, number, it.data(), it.size(), SQLITE_TRANSIENT);
        });
}

void give(sqlite3_context* call, const Value& value) {
    // Needs no step for null, since a SQLite function that sets no result returns NULL.
    store(
        value, [&](std::int64_t it) { sqlite3_result_int64(call, it); },
        [&](double it) { sqlite3_result_double(call, it); },
        [&](const std::string& it) {
            // SQLITE_TRANSIENT has SQLite copy the text, which may be a temporary that ends with
            // the call.
            sqlite3_result_text64(call, it.data(), it.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        },
        [&](const std::string& it) { sqlite3_result_blob64(call, it.data(), it.size(), SQLITE_TRANSIENT); });
}

DateTime read_moment(std::string_view text) {
    std::string digits;
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits), text::is_digit);
    const auto date = Date::from_digits(std::string_view(digits).substr(0, 8));
    if (!date) return {};

    // Missing digits become zeros and those past the seconds are cut: 2024-03-05 gives midnight,
    // 2024-03-05 14:30:15.250 gives 14:30:15. Positions are fixed, so month, day and hour need two
    // digits each.
    digits.resize(14, '0');
    const auto pair = [&](std::size_t at) { return std::stoi(digits.substr(at, 2)); };
    return DateTime(*date, pair(8), pair(10), pair(12));
}

std::string shown(const Value& value) {
    // Year, month and day have fixed widths in this order, so `read_moment` can read the text back
    // and stored dates sort by time.
    if (value.has_date()) {
        const Date date = value.date();
        return fmt::format("{:04}-{:02}-{:02} {}", date.year(), date.month(), date.day(),
                           value.date_time().time_text());
    }
    if (value.is_text()) return value.text();
    if (value.is_null()) return "NULL";
    return value.type() == Type::bytes ? "0x" : number_in(value).to_string();
}

}  // namespace virmo::test::server
