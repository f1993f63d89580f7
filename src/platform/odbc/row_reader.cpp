/*
 * Turns the result of an executed ODBC statement into rows of typed values. `describe_result` asks
 * the driver about the columns, and `transfer_of` derives from each description the C type and the
 * buffer size. `RowReader` binds the columns before the first long one to buffers that a fetch
 * fills, and takes the rest of the row with `SQLGetData`. Both ways end in `decode`, which asks
 * `transfer_of` again, so binding and decoding agree only while that function depends on nothing
 * but the column. The reader keeps references to the statement and the columns, so both must
 * outlive it.
 */
#include "platform/odbc/row_reader.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/base/text.h"

namespace virmo::odbc {
namespace {

// The aim for the size of a block of rows; the constructor divides it by the size of one row.
constexpr std::size_t block_bytes = 64 * 1024;
constexpr std::size_t piece_bytes = 32 * 1024;
constexpr SQLULEN longest_short_value = 4000;

// Expects `type_name` in lower case, as `describe_column` passes it. The name settles what the
// type code leaves open: "smallmoney" and "money" arrive as decimals, and "timestamp" as binary.
SqlType type_of(SQLSMALLINT type, SQLULEN size, std::string_view type_name) {
    const bool is_long = size == 0 || size > longest_short_value;  // the size of a MAX type is 0
    switch (type) {
        case SQL_BIT: return SqlType::bit;
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER: return SqlType::integer;
        case SQL_BIGINT:
        case SQL_NUMERIC:
        case SQL_DECIMAL: return type_name.ends_with("money") ? SqlType::money : SqlType::numeric;
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE: return SqlType::floating;
        case SQL_TYPE_DATE: return SqlType::date;
        case SQL_TYPE_TIMESTAMP: return SqlType::date_time;
        case SQL_CHAR:
        case SQL_WCHAR: return is_long ? SqlType::long_text : SqlType::fixed_text;
        case SQL_LONGVARCHAR:
        case SQL_WLONGVARCHAR: return SqlType::long_text;
        case SQL_LONGVARBINARY: return SqlType::long_binary;
        case SQL_BINARY:
        case SQL_VARBINARY:
            if (type_name == "timestamp") return SqlType::row_version;
            return is_long ? SqlType::long_binary : SqlType::binary;
        // Besides the varying texts, a type that is not listed above lands here and is read as
        // text.
        default: return is_long ? SqlType::long_text : SqlType::varying_text;
    }
}

Column describe_column(const Handle& statement, SQLUSMALLINT number) {
    constexpr SQLSMALLINT capacity = 256;
    std::u16string name(capacity, u'\0');
    SQLSMALLINT length = 0;
    SQLSMALLINT type = 0;
    SQLSMALLINT places = 0;
    SQLSMALLINT nullable = 0;
    SQLULEN size = 0;
    statement.check(SQLDescribeColW(statement.get(), number, characters(name), capacity, &length, &type,
                                    &size, &places, &nullable));

    std::u16string type_name(capacity, u'\0');
    SQLLEN identity = 0;
    statement.check(SQLColAttributeW(statement.get(), number, SQL_DESC_TYPE_NAME, type_name.data(), capacity,
                                     &length, nullptr));
    statement.check(SQLColAttributeW(statement.get(), number, SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0, nullptr,
                                     &identity));

    // Only a definite `SQL_NO_NULLS` makes a column not nullable; a driver that cannot tell counts
    // as nullable.
    Column column{.name = from_buffer(name),
                  .type = type_of(type, size, text::lower(from_buffer(type_name))),
                  .nullable = nullable != SQL_NO_NULLS,
                  .identity = identity == SQL_TRUE};
    // A long column keeps the default size, so nothing may compute a buffer from it; `transfer_of`
    // uses `piece_bytes` there.
    if (!column.is_long()) column.size = static_cast<int>(size);
    if (column.type == SqlType::numeric || column.type == SqlType::money) column.places = places;
    return column;
}

/// How a column's values are asked for.
struct Transfer {
    SQLSMALLINT type;
    /// Of the longest value, or of one piece of a long one.
    std::size_t bytes;
    /// Drivers end a text with a NUL, for which the buffer needs room.
    std::size_t terminator = 0;
};

// The size of a text counts characters, that of a buffer bytes: a varying text of 10 gives 20
// bytes and 2 more for the terminator.
Transfer transfer_of(const Column& column) {
    const auto size = static_cast<std::size_t>(column.size);
    switch (column.type) {
        case SqlType::bit: return {SQL_C_BIT, 1};
        // Exact numbers travel as text, which `decode` parses, because a double would lose digits
        // of a long decimal.
        case SqlType::integer:
        case SqlType::numeric:
        case SqlType::money: return {SQL_C_CHAR, 47, 1};
        case SqlType::floating: return {SQL_C_DOUBLE, sizeof(double)};
        case SqlType::date:
        case SqlType::date_time: return {SQL_C_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT)};
        case SqlType::fixed_text:
        case SqlType::varying_text: return {SQL_C_WCHAR, size * sizeof(SQLWCHAR), sizeof(SQLWCHAR)};
        case SqlType::long_text: return {SQL_C_WCHAR, piece_bytes, sizeof(SQLWCHAR)};
        case SqlType::binary:
        case SqlType::row_version: return {SQL_C_BINARY, size};
        case SqlType::long_binary: break;
    }
    return {SQL_C_BINARY, piece_bytes};
}

// Copies instead of casting the pointer, since a value inside a string need not be aligned for
// `T`. If there are fewer bytes than `T` has, the rest stays zero.
template <typename T>
T read_as(std::string_view bytes) {
    T value{};
    std::memcpy(&value, bytes.data(), std::min(sizeof value, bytes.size()));
    return value;
}

// Takes the bytes of one value that is not null, without the terminator. Both readers handle null
// before they come here.
Value decode(const Column& column, std::string_view bytes) {
    switch (transfer_of(column).type) {
        case SQL_C_BIT: return read_as<char>(bytes) != 0;
        case SQL_C_DOUBLE: return Decimal::from_double(read_as<double>(bytes));
        case SQL_C_CHAR:
            if (const auto number = Decimal::parse(bytes)) return *number;
            throw ServerError("22018",
                              fmt::format("Column {} holds no number that can be read", column.name));
        case SQL_C_TYPE_TIMESTAMP: {
            const auto time = read_as<SQL_TIMESTAMP_STRUCT>(bytes);
            const Date date(time.year, time.month, time.day);
            if (column.type == SqlType::date) return date;
            // The fraction of a second is dropped.
            return DateTime(date, time.hour, time.minute, time.second);
        }
        case SQL_C_WCHAR:
            return from_wide(
                {reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / sizeof(SQLWCHAR)});
        default: return Bytes{std::string(bytes)};
    }
}

}  // namespace

// ODBC numbers columns from 1. An empty list is a valid answer, by which `Statement::open` knows
// to go on to the next result.
std::vector<Column> describe_result(const Handle& statement) {
    SQLSMALLINT count = 0;
    statement.check(SQLNumResultCols(statement.get(), &count));

    std::vector<Column> columns;
    for (SQLUSMALLINT number = 1; number <= count; ++number)
        columns.push_back(describe_column(statement, number));
    return columns;
}

// Needs at least one column, as `row_bytes` is a divisor; `Statement::open` makes a reader only
// then. With one integer column and an 8-byte `SQLLEN`, a row takes 47 + 8 = 55 bytes, so a block
// has 65536 / 55 + 1 = 1192 rows. The added 1 keeps the count above zero when a single row is
// larger than a block.
RowReader::RowReader(const Handle& statement, const std::vector<Column>& columns)
    : statement_(statement), columns_(columns) {
    const auto first_long = std::find_if(columns.begin(), columns.end(), std::mem_fn(&Column::is_long));
    std::size_t row_bytes = 0;
    for (const Column& column : columns) row_bytes += transfer_of(column).bytes + sizeof(SQLLEN);

    // The number of bound columns is the index of the first long one, so it is 0 when the result
    // starts with it. One row per fetch then keeps `SQLGetData` on the row being read.
    bind(static_cast<std::size_t>(first_long - columns.begin()),
         first_long == columns.end() ? block_bytes / row_bytes + 1 : 1);
}

// The driver holds raw pointers into `buffers_` and to `rows_in_block_`. They are withdrawn here
// because the statement outlives the reader and may fetch again.
RowReader::~RowReader() {
    SQLFreeStmt(statement_.get(), SQL_UNBIND);
    SQLSetStmtAttrW(statement_.get(), SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
}

void RowReader::bind(std::size_t count, std::size_t rows) {
    statement_.check(SQLSetStmtAttrW(statement_.get(), SQL_ATTR_ROW_ARRAY_SIZE, as_attribute(rows), 0));
    statement_.check(SQLSetStmtAttrW(statement_.get(), SQL_ATTR_ROWS_FETCHED_PTR, &rows_in_block_, 0));

    // The driver is given addresses inside the buffers, so the vector must not grow later. Moving
    // a `Buffer` can move its characters too, since a short string keeps them within itself.
    buffers_.reserve(count);
    for (std::size_t column = 0; column < count; ++column) {
        const Transfer transfer = transfer_of(columns_[column]);
        const std::size_t width = transfer.bytes + transfer.terminator;
        // Each column has its own array, in which row `r` starts at `r * width`; `bound_value`
        // relies on the same stride.
        Buffer& buffer =
            buffers_.emplace_back(Buffer{width, std::string(width * rows, '\0'), std::vector<SQLLEN>(rows)});
        statement_.check(SQLBindCol(statement_.get(), static_cast<SQLUSMALLINT>(column + 1), transfer.type,
                                    buffer.bytes.data(), static_cast<SQLLEN>(width), buffer.lengths.data()));
    }
}

bool RowReader::next(std::vector<Value>& row) {
    // Before the first fetch `rows_in_block_` is 0, so the first call always fetches. With a block
    // of 3 rows the calls give rows 0, 1 and 2, and the fourth fetches again.
    if (++row_ >= rows_in_block_) {
        // In a block, a row that could not be read is reported as a mere warning.
        const SQLRETURN status = SQLFetchScroll(statement_.get(), SQL_FETCH_NEXT, 0);
        if (status == SQL_SUCCESS_WITH_INFO && !statement_.last_error().state().starts_with("01")) {
            throw statement_.last_error();
        }
        if (!statement_.check(status)) return false;
        row_ = 0;
    }

    row.clear();
    row.reserve(columns_.size());
    // The order matters: the unbound columns have to be asked for from left to right, after the
    // bound ones.
    for (std::size_t column = 0; column < columns_.size(); ++column) {
        row.push_back(column < buffers_.size() ? bound_value(column) : unbound_value(column));
    }
    return true;
}

Value RowReader::bound_value(std::size_t column) const {
    const Buffer& buffer = buffers_[column];
    const SQLLEN length = buffer.lengths[row_];
    if (length == SQL_NULL_DATA) return {};
    // The driver reports the full length even if it had to cut the value. For a text of 10
    // characters the limit is 20 bytes, so a length of 24 throws here instead of reaching into the
    // next row's bytes.
    if (length < 0 || static_cast<std::size_t>(length) > transfer_of(columns_[column]).bytes) {
        throw ServerError("01004", fmt::format("A value is longer than column {}", columns_[column].name));
    }
    return decode(
        columns_[column],
        std::string_view(buffer.bytes).substr(row_ * buffer.width, static_cast<std::size_t>(length)));
}

Value RowReader::unbound_value(std::size_t column) {
    const Transfer transfer = transfer_of(columns_[column]);
    const std::size_t width = transfer.bytes + transfer.terminator;
    // The buffer is shared by all unbound columns and only grows. The driver is still told the
    // column's own `width`, so a cut falls at `transfer.bytes` even if the buffer is larger.
    if (piece_.size() < width) piece_.resize(width);

    std::string bytes;
    SQLLEN length = 0;
    while (statement_.check(SQLGetData(statement_.get(), static_cast<SQLUSMALLINT>(column + 1), transfer.type,
                                       piece_.data(), static_cast<SQLLEN>(width), &length))) {
        if (length == SQL_NULL_DATA) return {};
        // The length is what was left before this call. A text of 40,000 bytes first reports
        // 40,000, of which 32,768 are taken, then 7,232, which is the last piece. `SQL_NO_TOTAL`
        // means that more follows but the driver cannot say how much.
        const bool is_last = length != SQL_NO_TOTAL && static_cast<std::size_t>(length) <= transfer.bytes;
        bytes.append(piece_, 0, is_last ? static_cast<std::size_t>(length) : transfer.bytes);
        if (is_last) break;
    }
    return decode(columns_[column], bytes);
}

}  // namespace virmo::odbc
