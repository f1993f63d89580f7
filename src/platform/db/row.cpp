/*
 * Reads typed values out of the bytes of one row, and keeps lists of named values that are
 * searched without regard to case. An accessor finds the field's position, checks its type, and
 * then looks at the null bit and the bytes. For a null the typed accessors give an empty text,
 * zero, false or an empty date; only `value` passes it on as null. Bytes that make no sense end in
 * `damaged`, which names the field and the row.
 */
#include "platform/db/row.h"

#include <algorithm>
#include <bit>
#include <ostream>

#include "platform/base/text.h"
#include "platform/db/memo_file.h"
#include "platform/db/stored_number.h"

namespace virmo::db {
namespace {

/// Some programs leave zeros, not blanks, in a field that was never filled.
bool is_unfilled(std::string_view raw) {
    return std::ranges::all_of(raw, [](char c) { return c == ' ' || c == '\0'; });
}

// Adds places but takes none away: with two decimals, 1.5 becomes 1.50 and 1.234 stays.
Decimal with_at_least(const Decimal& number, int decimals) {
    return number.places() < decimals ? number.rounded(decimals) : number;
}

}  // namespace

Values& Values::set(std::string_view name, Value value) {
    // A known name keeps its place and its first spelling, so `set` adds no duplicate.
    if (const Value* known = find(name)) {
        *const_cast<Value*>(known) = std::move(value);
    } else {
        entries_.push_back({std::string(name), std::move(value)});
    }
    return *this;
}

Values& Values::erase(std::string_view name) {
    std::erase_if(entries_, [&](const Entry& entry) { return text::equal_ignoring_case(entry.name, name); });
    return *this;
}

const Value* Values::find(std::string_view name) const {
    for (const Entry& entry : entries_) {
        if (text::equal_ignoring_case(entry.name, name)) return &entry.value;
    }
    return nullptr;
}

Values Values::known_to(const Schema& schema) const {
    Values known = *this;
    std::erase_if(known.entries_, [&](const Entry& entry) { return !schema.find(entry.name); });
    return known;
}

std::ostream& operator<<(std::ostream& out, const Values& values) {
    for (const auto& [name, value] : values) out << name << '=' << value << ' ';
    return out;
}

// The blank record is asked of the member, because the parameter has been moved from by then.
// `schema_` must therefore stay declared before `bytes_`.
Row::Row(std::shared_ptr<const Schema> schema, std::shared_ptr<MemoFile> memos)
    : schema_(std::move(schema)), memos_(std::move(memos)), bytes_(schema_->blank_record()) {}

bool Row::has(std::string_view field, Type type) const {
    const std::optional<std::size_t> position = schema_->find(field);
    return position && schema_->fields()[*position].value_type() == type;
}

bool Row::flag_bit(int bit) const {
    // A field without the flag has a negative bit, so it is never null, or its content takes up
    // the whole width.
    return bit >= 0 && (bytes_[schema_->flags_offset() + bit / 8] >> bit % 8 & 1) != 0;
}

bool Row::is_null(FieldRef field) const {
    return flag_bit(schema_->place(schema_->position(field)).null_bit);
}

void Row::damaged(std::size_t position) const {
    fail(Errc::damaged_file, "{} is damaged: field {} of row {} cannot be read", schema_->source(),
         schema_->fields()[position].name, record_);
}

std::size_t Row::typed(FieldRef field, Type type) const {
    const std::size_t position = schema_->position(field);
    const Field& found = schema_->fields()[position];
    if (found.value_type() != type) {
        fail(Errc::type_mismatch, "Field {} holds {}, not {}", found.name, name_of(found.value_type()),
             name_of(type));
    }
    return position;
}

std::uint32_t Row::memo_block(std::size_t position) const {
    const std::string_view reference = raw(position);
    // Read as a binary number, four blanks would be block 538976288, so they are taken for no
    // memo. `content` understands block 0 in that sense.
    if (reference.size() == 4) return reference == "    " ? 0 : load_le<std::uint32_t>(reference.data());
    if (is_unfilled(reference)) return 0;
    const std::optional<std::int64_t> block = plain_units(reference, 0);
    if (!block) damaged(position);
    return static_cast<std::uint32_t>(*block);
}

// The view may point into the row, into a waiting memo or into `memo_buffer`, so it holds only
// while these stay unchanged.
std::string_view Row::content(std::size_t position, std::string& memo_buffer) const {
    const Schema::Place& place = schema_->place(position);
    if (flag_bit(place.null_bit)) return {};

    if (schema_->fields()[position].in_memo_file()) {
        // A memo that is not stored yet goes first, as the field's bytes are still blank.
        for (const auto& [field, memo] : new_memos_) {
            if (field == position) return memo;
        }
        const std::uint32_t block = memo_block(position);
        if (block == 0) return {};
        return memos_->read(block, memo_buffer);
    }
    const std::string_view bytes = raw(position);
    if (!flag_bit(place.length_bit)) return bytes;
    const auto length = static_cast<unsigned char>(bytes.back());
    // The last byte is taken up by the length itself, so a field of 10 can hold 9 bytes at most
    // when the bit is set.
    if (length >= bytes.size()) damaged(position);
    return bytes.substr(0, length);
}

std::string Row::text(FieldRef field) const {
    std::string memo;
    return schema_->code_page().decode(content(typed(field, Type::text), memo));
}

std::string Row::trimmed(FieldRef field) const {
    std::string memo;
    return schema_->code_page().decode(text::trim_view(content(typed(field, Type::text), memo)));
}

Bytes Row::bytes(FieldRef field) const {
    // A text field gives its bytes as they are stored, not decoded.
    const bool is_text = (*schema_)[field].value_type() == Type::text;
    std::string memo;
    return {std::string(content(typed(field, is_text ? Type::text : Type::bytes), memo))};
}

Decimal Row::number(FieldRef field) const {
    const std::size_t position = schema_->position(field);
    const Field& format = schema_->fields()[position];
    if (format.type == FieldType::numeric && !flag_bit(schema_->place(position).null_bit)) {
        // A value of 12.50 comes as 1250 units at two decimals. What `plain_units` declines goes
        // on to the general parse below.
        if (const std::optional<std::int64_t> units = plain_units(raw(position), format.decimals)) {
            return Decimal::scaled(*units, format.decimals);
        }
    }

    const std::string_view bytes = raw(typed(position, Type::number));
    if (is_null(position)) return Decimal::scaled(0, format.decimals);

    switch (format.type) {
        case FieldType::integer: return load_le<std::int32_t>(bytes.data());
        case FieldType::currency:
            return Decimal::scaled(load_le<std::int64_t>(bytes.data()), format.decimals);
        default: break;
    }
    // A double that is no number or too large, and a text that is no number, are faults of the file.
    std::optional<Decimal> written;
    attempt([&] {
        if (format.type == FieldType::double_) {
            written = Decimal::from_double(std::bit_cast<double>(load_le<std::uint64_t>(bytes.data())));
        } else {
            // A text ends at its first zero byte, and a field that was never filled counts as 0.
            written = is_unfilled(bytes) ? 0 : Decimal::parse(until_nul(bytes));
        }
        if (written) written = with_at_least(*written, format.decimals);
    });
    if (!written) damaged(position);
    return *written;
}

bool Row::flag(FieldRef field) const {
    const std::size_t position = typed(field, Type::logical);
    const char letter = raw(position)[0];
    // Any other letter, or a blank, is false; nothing here counts as damage.
    return (letter == 'T' || letter == 't' || letter == 'Y' || letter == 'y') && !is_null(position);
}

Date Row::date(FieldRef field) const {
    // `date` and `date_time` pass a field of the other's type to each other. Each reads its own
    // type itself, so this goes one step at most.
    if ((*schema_)[field].type == FieldType::date_time) return date_time(field).date();
    const std::size_t position = typed(field, Type::date);
    const std::string_view digits = raw(position);
    if (is_null(position)) return {};
    if (const std::optional<Date> day = Date::from_digits(digits)) return *day;
    // Blanks, zero bytes and eight zeros mean no date; whatever else is not a date is damage.
    if (!is_unfilled(digits) && digits != "00000000") damaged(position);
    return {};
}

DateTime Row::date_time(FieldRef field) const {
    if ((*schema_)[field].type == FieldType::date) return DateTime(date(field));
    const std::size_t position = typed(field, Type::date_time);
    const std::string_view bytes = raw(position);
    if (is_null(position) || is_unfilled(bytes)) return {};

    DateTime time;
    const bool readable = attempt([&] {
        // Rounds to the nearest second: 3599999 milliseconds give (3599999 + 500) / 1000 = 3600,
        // which is 01:00:00. For 86399999 it is 86400, which `plus_seconds` carries into the next
        // day. The addition is done in 64 bits, so that it cannot wrap.
        time = DateTime(Date::from_julian(load_le<std::uint32_t>(bytes.data())))
                   .plus_seconds((std::int64_t{load_le<std::uint32_t>(&bytes[4])} + 500) / 1000);
    });
    if (!readable) damaged(position);
    return time;
}

Value Row::value(FieldRef field) const {
    const std::size_t position = schema_->position(field);
    if (is_null(position)) return {};
    switch (schema_->fields()[position].value_type()) {
        case Type::text: return text(position);
        case Type::number: return number(position);
        case Type::logical: return flag(position);
        case Type::date: return date(position);
        case Type::date_time: return date_time(position);
        default: return bytes(position);
    }
}

Values Row::values() const {
    Values all;
    all.entries_.reserve(schema_->size());
    for (std::size_t position = 0; position < schema_->size(); ++position) {
        // Added directly, since `set` would search all earlier names for each field.
        all.entries_.push_back({schema_->fields()[position].name, value(position)});
    }
    return all;
}

}  // namespace virmo::db
