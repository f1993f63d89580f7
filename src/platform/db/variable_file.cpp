// A memory-variable file is a run of entries and an end mark. An entry is a header, the name when it is too
// long for the header, and the value. The elements of an array follow it as entries of their own.
#include "platform/db/variable_file.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/code_page.h"

namespace virmo::db {
namespace {

// The name field is bytes 0 to 10, the type is byte 11, the long size takes 12 to 15, and width
// and decimals are one byte each.
constexpr std::size_t header_size = 32;
constexpr std::size_t type_at = 11;
constexpr std::size_t long_size_at = 12;
constexpr std::size_t width_at = 16;
constexpr std::size_t decimals_at = 17;
constexpr std::size_t scope_at = 25;

// One less than the name field, so a short name is followed by at least one zero byte.
constexpr std::size_t longest_short_name = 10;
// With its closing zero byte a text of 254 bytes has a width of 255, the most that the width byte
// holds.
constexpr std::size_t longest_short_value = 254;
// Rows, columns and the length of a long name are each stored in 16 bits.
constexpr std::size_t largest_count = 0xFFFF;
constexpr int currency_places = 4;
constexpr char end_mark = 0x1A;

// Written for the format's sake: the decoder does not look at it, and knows elements by their
// place behind the array.
enum class Scope : char { element = 0, variable = 3 };

/// A value as the file holds it.
struct Stored {
    // For type 'H' the width is no size but a flag: 0 for text, 1 for bytes. `bytes` includes the
    // closing zero byte where the type has one.
    char type = 0;
    std::size_t width = 0;
    int decimals = 0;
    std::string bytes;
};

template <typename Number>
std::string bytes_of(Number number) {
    std::string bytes;
    append_le<std::uint64_t>(bytes, std::bit_cast<std::uint64_t>(number));
    return bytes;
}

// Trailing zeros do not count as places, so 1.50000 fits. The largest amount is
// 922337203685477.5807, the 64-bit maximum in ten-thousandths.
bool fits_currency(const Decimal& number) {
    return number.normalized().places() <= currency_places &&
           number.abs() <= Decimal::scaled(std::numeric_limits<std::int64_t>::max(), currency_places);
}

Stored store_number(const Decimal& number) {
    // Currency is used only where a double would lose digits. 123456789012345.6789 does not
    // survive the way through a double, so it is kept exactly as 1234567890123456789 units; 12.5
    // does survive and stays an 'N'.
    if (fits_currency(number) && Decimal::from_double(number.to_double()) != number) {
        const auto units = static_cast<std::int64_t>(number.rounded(currency_places).units());
        return {'Y', 21, currency_places, bytes_of(units)};
    }
    const int places = std::max(number.places(), 0);
    // 12.34 has two places and gets the width 13; only a number whose text is longer than the
    // usual width gets more. Reading ignores this width and uses the decimals alone.
    const std::size_t usual_width = places == 0 ? 10 : 11 + static_cast<std::size_t>(places);
    return {'N', std::max(usual_width, number.to_string().size()), places, bytes_of(number.to_double())};
}

Stored store_text(const std::string& text) {
    const std::string bytes = CodePage::windows().encode(text);
    // The limit applies to the encoded bytes, not to the text as it is in memory. A longer text
    // has its size in the header's 32-bit field instead of the width byte.
    if (bytes.size() > longest_short_value) return {'H', 0, 0, bytes + '\0'};
    return {'C', bytes.size() + 1, 0, bytes + '\0'};
}

Stored store_bytes(const std::string& bytes) {
    if (bytes.size() > longest_short_value) return {'H', 1, 0, bytes + '\0'};
    // No zero byte is added here, unlike in the long form, so the width is the exact size.
    return {'Q', bytes.size(), 0, bytes};
}

double days_of(DateTime time) {
    // The time is the fraction of the day: noon adds 0.5. `take_time` rounds it back to whole
    // seconds.
    return time.date().julian() + static_cast<double>(time.second_of_day()) / DateTime::seconds_per_day;
}

Stored store(const Value& value) {
    switch (value.type()) {
        case Type::logical: return {'L', 1, 0, std::string(1, static_cast<char>(value.flag()))};
        case Type::number: return store_number(value.number());
        case Type::date: return {'D', 0, 0, bytes_of(days_of(value.date_time()))};
        case Type::date_time: return {'T', 0, 0, bytes_of(days_of(value.date_time()))};
        case Type::text: return store_text(value.text());
        case Type::bytes: return store_bytes(value.bytes().data);
        case Type::null: break;
    }
    // A null still has one byte of content, which the decoder takes and drops.
    return {'0', 1, 0, "L"};
}

void append_entry(std::string& out, const std::string& name, const Stored& value, Scope scope) {
    const bool long_name = name.size() > longest_short_name;
    std::string header = long_name ? std::string() : name;
    // Fills the rest with zero bytes. They end a short name, and for a long name they leave the
    // name field empty, which is how `take_header` knows to look for the name behind the header.
    header.resize(header_size);
    header[type_at] =
        long_name ? static_cast<char>(text::lower(static_cast<char32_t>(value.type))) : value.type;
    // The size counts the closing zero byte, as `take_terminated` expects.
    if (value.type == 'H') {
        store_le<std::uint32_t>(&header[long_size_at], static_cast<std::uint32_t>(value.bytes.size()));
    }
    header[width_at] = static_cast<char>(value.width);
    header[decimals_at] = static_cast<char>(value.decimals);
    header[scope_at] = static_cast<char>(scope);

    out += header;
    if (long_name) {
        append_le<std::uint16_t>(out, static_cast<std::uint16_t>(name.size()));
        out += name;
    }
    out += value.bytes;
}

void append_array(std::string& out, const std::string& name, const Array& array) {
    // Checked before anything is appended, since a larger count would be cut to its low 16 bits
    // and the elements would no longer match it.
    if (array.rows() > largest_count || array.columns > largest_count) {
        fail(Errc::invalid_argument, "The array {} is too large to be saved",
             CodePage::windows().decode(name));
    }
    Stored shape{'A', 0, 0, {}};
    append_le<std::uint16_t>(shape.bytes, static_cast<std::uint16_t>(array.rows()));
    append_le<std::uint16_t>(shape.bytes, static_cast<std::uint16_t>(array.columns));
    append_entry(out, name, shape, Scope::variable);
    // The elements carry the array's name again, because the decoder rejects an entry without one.
    for (const Value& element : array.elements) append_entry(out, name, store(element), Scope::element);
}

// Reads entries in file order through `reader_`; `bytes_` serves only to look at the next byte
// without taking it. `source_` is a reference, so the name must outlive the decoder.
class Decoder {
public:
    Decoder(std::string_view bytes, const std::string& source)
        : bytes_(bytes), source_(source), reader_(bytes, source) {}

    SavedVariables variables() {
        SavedVariables saved;
        // Of entries with the same name the last one wins. Bytes behind the end mark are not
        // looked at.
        while (!at_end_mark()) {
            const Header header = take_header();
            if (header.type == 'A') {
                saved.insert_or_assign(header.name, take_array());
            } else {
                saved.insert_or_assign(header.name, take_value(header));
            }
        }
        return saved;
    }

private:
    struct Header {
        std::string name;
        char type = 0;
        std::size_t width = 0;
        int decimals = 0;
        std::size_t long_size = 0;
    };

    [[noreturn]] void damaged(std::string_view fault) const {
        fail(Errc::damaged_file, "The variable file {} is damaged: {}", source_, fault);
    }

    bool at_end_mark() const {
        // A file without an end mark is refused, even if its last entry is whole.
        if (reader_.remaining() == 0) damaged("it is cut short");
        return bytes_[bytes_.size() - reader_.remaining()] == end_mark;
    }

    Header take_header() {
        const std::string_view header = reader_.take(header_size);
        std::string_view name = until_nul(header.substr(0, type_at));
        // The length and text of a long name must be taken here, before the caller takes the value
        // that follows them.
        if (name.empty()) name = reader_.take(reader_.take_le<std::uint16_t>());
        if (name.empty()) damaged("a variable has no name");
        return {CodePage::windows().decode(name),
                static_cast<char>(text::upper(char32_t{load_le<std::uint8_t>(&header[type_at])})),
                load_le<std::uint8_t>(&header[width_at]), load_le<std::uint8_t>(&header[decimals_at]),
                load_le<std::uint32_t>(&header[long_size_at])};
    }

    Array take_array() {
        const std::size_t rows = reader_.take_le<std::uint16_t>();
        Array array;
        array.columns = reader_.take_le<std::uint16_t>();
        // Grown element by element, so that a false count cannot claim more memory than the file has bytes.
        while (array.elements.size() < rows * std::max<std::size_t>(array.columns, 1)) {
            array.elements.push_back(take_value(take_header()));
        }
        return array;
    }

    Value take_value(const Header& header) {
        switch (header.type) {
            case 'C': return CodePage::windows().decode(take_terminated(header.width));
            case 'H':
                if (header.width != 0) return Bytes{std::string(take_terminated(header.long_size))};
                return CodePage::windows().decode(take_terminated(header.long_size));
            case 'Q': return Bytes{std::string(reader_.take(header.width))};
            case 'N': return take_number(header.decimals);
            case 'Y': return Decimal::scaled(reader_.take_le<std::int64_t>(), currency_places);
            case 'L': return reader_.take_le<std::uint8_t>() != 0;
            case 'D': return take_time().date();
            case 'T': return take_time();
            case '0': reader_.take(1); return {};
            // An array as an element of an array ends here too, because `variables` alone handles
            // 'A'.
            default: damaged(header.name + " is of an unknown type");
        }
    }

    std::string_view take_terminated(std::size_t size) {
        // The size includes the closing byte, so an empty text has size 1. With 0 the subtraction
        // below would wrap.
        if (size == 0) damaged("a text has no end");
        return reader_.take(size).substr(0, size - 1);
    }

    double take_double() { return std::bit_cast<double>(reader_.take_le<std::uint64_t>()); }

    /// The decimals are those to show: they may add zeros but never take digits away.
    Decimal take_number(int decimals) {
        const double stored = take_double();
        Decimal number;
        if (!attempt([&] { number = Decimal::from_double(stored); })) damaged("a number is out of range");
        // 2.5 saved with two decimals comes back as 2.50. If the padding fails, the number is kept
        // without it.
        if (decimals > number.places() && decimals <= Decimal::max_places) {
            attempt([&] { number = number.rounded(decimals); });
        }
        return number;
    }

    DateTime take_time() {
        constexpr double beyond_any_day = 1e7;
        const double days = take_double();
        DateTime time;
        const auto convert = [&] {
            // A fraction of a day is seldom exact in binary, so the whole is rounded to seconds
            // before it is split. 2451545.5 gives day 2451545 and 43200 seconds.
            const std::int64_t seconds = std::llround(days * DateTime::seconds_per_day);
            time = DateTime(Date::from_julian(seconds / DateTime::seconds_per_day))
                       .plus_seconds(seconds % DateTime::seconds_per_day);
        };
        // The range is tested before converting, so that the product stays within 64 bits. A NaN
        // fails the comparisons and is reported as damage.
        if (days >= 0 && days < beyond_any_day && attempt(convert)) return time;
        damaged("a date is out of range");
    }

    std::string_view bytes_;
    const std::string& source_;
    ByteReader reader_;
};

}  // namespace

std::string encode_variables(const SavedVariables& variables) {
    std::string out;
    for (const auto& [name, content] : variables) {
        const std::string stored_name = CodePage::windows().encode(text::upper(name));
        // The length is checked after encoding, since that is the length the file stores.
        if (stored_name.empty() || stored_name.size() > largest_count) {
            fail(Errc::invalid_argument, "\"{}\" cannot be the name of a saved variable", name);
        }
        if (const Array* array = std::get_if<Array>(&content)) {
            append_array(out, stored_name, *array);
        } else {
            append_entry(out, stored_name, store(std::get<Value>(content)), Scope::variable);
        }
    }
    // Without any variables the result is the end mark alone, which reads back as an empty set.
    return out + end_mark;
}

SavedVariables decode_variables(std::string_view bytes, const std::string& source) {
    return Decoder(bytes, source).variables();
}

void save_variables(const host::Files& files, std::string_view path, const SavedVariables& variables) {
    // The encoding is finished before `write` is called, so a variable that cannot be saved leaves
    // the file untouched.
    files.write(path, encode_variables(variables));
}

SavedVariables load_variables(const host::Files& files, std::string_view path) {
    return decode_variables(files.read(path), files.full(path));
}

void restore_variables(const SavedVariables& saved, expr::Variables& variables) {
    for (const auto& [name, content] : saved) {
        if (const Array* array = std::get_if<Array>(&content)) {
            variables.set_array(name, *array);
        } else {
            variables.set(name, std::get<Value>(content));
        }
    }
}

}  // namespace virmo::db
