/*
 * Carries values between the application's memory and the driver's `Value`s, led by the C type
 * that the buffer states. A parameter comes in through `Buffer::read`; a column goes out through
 * `encoded`, which makes the complete bytes, and `Buffer::write`, which hands over a piece and
 * moves the caller's counter on. Text is UTF-8 inside the driver and UTF-16LE on the application's
 * side, and the helpers for names and messages use the same conversions.
 */
#include "support/sql_server/driver/buffers.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>

namespace virmo::test::server {
namespace {

// Twice the input is room enough both ways: one ASCII byte becomes two, and a two-byte UTF-16 unit
// becomes at most three. The unused tail is cut off at the end.
std::string converted(iconv_t conversion, std::string from) {
    std::string to(from.size() * 2, '\0');
    char* in = from.data();
    char* out = to.data();
    std::size_t in_left = from.size();
    std::size_t out_left = to.size();
    iconv(conversion, &in, &in_left, &out, &out_left);
    // iconv stops in front of a malformed or cut-off sequence, so bytes left over mean that the
    // text was not valid.
    if (in_left != 0) throw Refusal{"22018", "Invalid character value."};
    return to.substr(0, to.size() - out_left);
}

std::string to_utf16(const std::string& text) {
    static iconv_t conversion = iconv_open("UTF-16LE", "UTF-8");
    return converted(conversion, text);
}

std::string to_utf8(const char* bytes, std::size_t count) {
    static iconv_t conversion = iconv_open("UTF-8", "UTF-16LE");
    return converted(conversion, std::string(bytes, count));
}

template <typename T>
std::string bytes_of(const T& value) {
    return {reinterpret_cast<const char*>(&value), sizeof value};
}

std::string encoded(const Value& value, SQLSMALLINT type) {
    switch (type) {
        case SQL_C_BIT: return bytes_of(value.flag());
        case SQL_C_DOUBLE: return bytes_of(value.number().to_double());
        case SQL_C_BINARY: return value.bytes().data;
        case SQL_C_WCHAR: return to_utf16(shown(value));
        case SQL_C_CHAR: {
            // The server's driver leaves out a zero before the point.
            std::string digits = shown(value);
            // Skips a sign, so "-0.50" becomes "-.50" and "0.5" becomes ".5", while "0" and "10.5"
            // stay as they are.
            const std::size_t zero = digits.starts_with('-') ? 1 : 0;
            return digits.compare(zero, 2, "0.") == 0 ? digits.erase(zero, 1) : digits;
        }
        case SQL_C_TYPE_TIMESTAMP: {
            const DateTime time = value.date_time();
            const auto part = [](int number) { return static_cast<SQLUSMALLINT>(number); };
            // The fraction is not listed, so it is zero.
            return bytes_of(SQL_TIMESTAMP_STRUCT{
                static_cast<SQLSMALLINT>(time.date().year()), part(time.date().month()),
                part(time.date().day()), part(time.hour()), part(time.minute()), part(time.second())});
        }
        default: throw Refusal{"HYC00", "Optional feature not implemented"};
    }
}

}  // namespace

Value Buffer::read(SQLSMALLINT declared) const {
    // The length must be looked at first: for a null it is a marker and no count of bytes.
    if (*length == SQL_NULL_DATA) return {};
    const auto count = static_cast<std::size_t>(*length);
    switch (type) {
        case SQL_C_BIT: return *bytes != 0;
        case SQL_C_BINARY: return Bytes{std::string(bytes, count)};
        case SQL_C_WCHAR:
            // The count is in bytes: 4000 characters of two bytes pass, 4001 make 8002 and are
            // refused.
            if (declared == SQL_WVARCHAR && count > 8000) throw Refusal{"HY104", "Invalid precision value"};
            return to_utf8(bytes, count);
        case SQL_C_CHAR: return Decimal::parse({bytes, count}).value();
        case SQL_C_TYPE_TIMESTAMP: {
            SQL_TIMESTAMP_STRUCT time;
            std::memcpy(&time, bytes, sizeof time);
            return DateTime(Date(time.year, time.month, time.day), time.hour, time.minute, time.second);
        }
        default: throw Refusal{"HYC00", "Optional feature not implemented"};
    }
}

// Encodes the whole value again and skips the `done` bytes already delivered. Six characters are
// 12 bytes of UTF-16; a buffer of 10 takes 8 and the terminator, reports length 12 and gives
// false. The next call delivers the other 4, reports 4 and gives true.
bool Buffer::write(const Value& value, std::size_t& done) const {
    if (value.is_null()) return *length = SQL_NULL_DATA, true;

    const std::string rest = encoded(value, type).substr(done);
    const std::size_t terminator = type == SQL_C_WCHAR ? 2 : type == SQL_C_CHAR ? 1 : 0;
    const std::size_t count = std::min(rest.size(), static_cast<std::size_t>(capacity) - terminator);
    std::fill_n(std::copy_n(rest.data(), count, bytes), terminator, '\0');
    *length = static_cast<SQLLEN>(rest.size());
    // The terminator is not counted, or the next piece would start too far on.
    done += count;
    return count == rest.size();
}

std::string read_text(const SQLWCHAR* text, SQLLEN length) {
    if (length == SQL_NTS) {
        for (length = 0; text[length] != 0;) ++length;
    }
    return to_utf8(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length) * 2);
}

// The result is the full length even when the text is cut: 10 characters into room for 6 write 5
// and a terminator, and give 10.
SQLSMALLINT write_text(const std::string& text, void* to, SQLLEN capacity_in_characters) {
    if (to == nullptr || capacity_in_characters == 0) return 0;
    SQLLEN length = 0;
    std::size_t done = 0;
    Buffer{SQL_C_WCHAR, static_cast<char*>(to), capacity_in_characters * 2, &length}.write(text, done);
    return static_cast<SQLSMALLINT>(length / 2);
}

}  // namespace virmo::test::server
