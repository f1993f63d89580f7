#include "platform/odbc/bound_parameters.h"

namespace virmo::odbc {
namespace {

// Short values are all declared at the full size, so that the server keeps one plan for the statement.
constexpr SQLULEN max_characters = 4000;
constexpr SQLULEN max_bytes = 8000;
constexpr SQLULEN max_digits = 38;

template <typename T>
std::string bytes_of(const T* first, std::size_t count = 1) {
    return {reinterpret_cast<const char*>(first), count * sizeof(T)};
}

SQL_TIMESTAMP_STRUCT timestamp_of(DateTime time) {
    if (time.is_empty()) return {.year = 1900, .month = 1, .day = 1};
    return {.year = static_cast<SQLSMALLINT>(time.date().year()),
            .month = static_cast<SQLUSMALLINT>(time.date().month()),
            .day = static_cast<SQLUSMALLINT>(time.date().day()),
            .hour = static_cast<SQLUSMALLINT>(time.hour()),
            .minute = static_cast<SQLUSMALLINT>(time.minute()),
            .second = static_cast<SQLUSMALLINT>(time.second())};
}

}  // namespace

BoundParameters::BoundParameters(const Handle& statement, std::span<const Value> values)
    : statement_(statement) {
    parameters_.reserve(values.size());
    for (const Value& value : values) {
        Parameter& it = parameters_.emplace_back(encode(value));
        statement.check(SQLBindParameter(statement.get(), static_cast<SQLUSMALLINT>(parameters_.size()),
                                         SQL_PARAM_INPUT, it.buffer_type, it.server_type, it.size, it.places,
                                         it.bytes.data(), static_cast<SQLLEN>(it.bytes.size()), &it.length));
    }
}

BoundParameters::Parameter BoundParameters::encode(const Value& value) {
    switch (value.type()) {
        case Type::logical: return {SQL_C_BIT, SQL_BIT, 1, 0, std::string(1, value.flag() ? '\1' : '\0')};
        case Type::number: {
            // As digits, which no driver rounds.
            const auto places = static_cast<SQLSMALLINT>(value.number().places());
            return {SQL_C_CHAR, SQL_NUMERIC, max_digits, places, value.number().to_string()};
        }
        case Type::date:
        case Type::date_time: {
            const SQL_TIMESTAMP_STRUCT time = timestamp_of(value.date_time());
            return {SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3, bytes_of(&time)};
        }
        case Type::text: {
            const std::u16string wide = to_wide(value.text());
            const SQLSMALLINT type = wide.size() > max_characters ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
            return {SQL_C_WCHAR, type, std::max(wide.size(), max_characters), 0,
                    bytes_of(wide.data(), wide.size())};
        }
        case Type::bytes: {
            const std::string& bytes = value.bytes().data;
            const SQLSMALLINT type = bytes.size() > max_bytes ? SQL_LONGVARBINARY : SQL_VARBINARY;
            return {SQL_C_BINARY, type, std::max(bytes.size(), max_bytes), 0, bytes};
        }
        case Type::null: break;
    }
    // The server turns VARCHAR into IMAGE unasked, which it does not do with NVARCHAR.
    return {SQL_C_CHAR, SQL_VARCHAR, 1, 0, {}, SQL_NULL_DATA};
}

}  // namespace virmo::odbc
