/*
 * Turns typed values into the fixed-width bytes of a row, and carries rows from one table to
 * another. `Record::assign` chooses the form by the field's type. Content for the memo file only
 * waits in `new_memos_`, so `store_memos` has to run before the image refers to it. `RowMapper`
 * pairs the fields once, when it is made; `map` then either copies the whole image or takes the
 * fields one by one, through `Value` where their forms differ.
 */
#include "platform/db/record.h"

#include <algorithm>
#include <bit>

#include "platform/base/text.h"
#include "platform/db/memo_file.h"

namespace virmo::db {
namespace {

/// The value as the type of the field, where that loses nothing; as it is otherwise, for the field to refuse.
Value converted(const Value& value, const Field& field) {
    const Type wanted = field.value_type();
    if (value.is_null()) return field.nullable ? value : Value::empty_of(wanted);
    if (value.type() == wanted) return value;

    if (wanted == Type::text) {
        if (value.is_number()) return value.number().to_string();
        if (value.is_logical()) return value.flag() ? "T" : "F";
        if (value.type() == Type::date) return value.date().digits();
    }
    // Text is dealt with first, so a number or logical is written out even if it counts as empty.
    // The next line relies on false being caught here, since it turns any logical that is left
    // into 1.
    if (value.is_empty()) return Value::empty_of(wanted);
    if (wanted == Type::number && value.is_logical()) return 1;
    if (wanted == Type::logical && value == Value(1)) return true;
    // Text is read without regard to case or outer blanks, so " t " is true. What cannot be read
    // goes back unchanged, and `assign` then reports a type mismatch.
    if (value.is_text()) {
        const std::string written = text::upper(text::trim(value.text()));
        if (wanted == Type::number && Decimal::parse(written)) return *Decimal::parse(written);
        if (wanted == Type::date && Date::from_digits(written)) return *Date::from_digits(written);
        if (wanted == Type::logical && (written == "T" || written == "F")) return written == "T";
    }
    return value;
}

/// The source field of a target field's name. Either may know the other only by its first 10 characters.
std::optional<std::size_t> counterpart(const Schema& source, const Schema& target, std::size_t position) {
    const std::string& name = target.fields()[position].name;
    if (const std::optional<std::size_t> same = source.find(name)) return same;
    if (name != target.short_name(position)) return source.find(target.short_name(position));
    for (std::size_t each = 0; each < source.size(); ++each) {
        // A target field CUSTOMER_N can so take CUSTOMER_NUMBER, unless the target has a field of
        // that full name too, which then takes it.
        if (source.short_name(each) == name && !target.find(source.fields()[each].name)) return each;
    }
    return std::nullopt;
}

}  // namespace

void Record::put(std::size_t position, std::string_view bytes, char fill, bool right_aligned) {
    char* place = &bytes_[schema_->place(position).offset];
    // `spare` is unsigned, so callers must cut or check the bytes first: with longer ones it would
    // wrap round to a huge count.
    const std::size_t spare = schema_->fields()[position].width - bytes.size();
    bytes.copy(right_aligned ? place + spare : place, bytes.size());
    std::fill_n(right_aligned ? place : place + bytes.size(), spare, fill);
}

void Record::set_flag_bit(int bit, bool set) {
    // A negative bit stands for a flag that the field does not have. Bit 10 is bit 2 of the second
    // flag byte.
    if (bit < 0) return;
    char& byte = bytes_[schema_->flags_offset() + bit / 8];
    byte = static_cast<char>(set ? byte | 1 << bit % 8 : byte & ~(1 << bit % 8));
}

void Record::blank(std::size_t position) {
    const Schema::Place& place = schema_->place(position);
    put(position, std::string_view(schema_->blank_record()).substr(place.offset, raw(position).size()), ' ');
    set_flag_bit(place.length_bit, true);
    // A memo that still waits for this field must go too, or `store_memos` would write the old
    // content and refer to it.
    std::erase_if(new_memos_, [&](const auto& memo) { return memo.first == position; });
}

void Record::assign(FieldRef field, const Value& value, LongText long_text) {
    const std::size_t position = schema_->position(field);
    const Field& format = schema_->fields()[position];
    const Type type = format.value_type();
    const bool holds_content = type == Type::text || type == Type::bytes;

    if (value.is_null()) {
        if (!format.nullable) fail(Errc::null_refused, "Field {} does not accept null values", format.name);
        blank(position);
    } else if (holds_content && value.is_text()) {
        assign_content(position, schema_->code_page().encode(value.text()), long_text);
    } else if (holds_content && value.type() == Type::bytes) {
        // Bytes are not cut, whatever the caller asked for, and do not pass through the code page.
        assign_content(position, value.bytes().data, LongText::fail);
    } else if (type == Type::number && value.is_number()) {
        assign_number(position, value.number());
    } else if (type == Type::logical && value.is_logical()) {
        put(position, value.flag() ? "T" : "F", ' ');
    } else if (type == Type::date && value.has_date()) {
        put(position, value.date().digits(), ' ');
    } else if (type == Type::date_time && value.has_date()) {
        std::string bytes;
        append_le<std::int32_t>(bytes, value.date().julian());
        // Milliseconds since midnight: 01:00:00 is stored as 3600000.
        append_le<std::int32_t>(bytes, value.date_time().second_of_day() * 1000);
        put(position, bytes, '\0');
    } else {
        fail(Errc::type_mismatch, "Field {} holds {}, not {}", format.name, name_of(type),
             name_of(value.type()));
    }
    set_flag_bit(schema_->place(position).null_bit, value.is_null());
}

void Record::assign_content(std::size_t position, std::string_view content, LongText long_text) {
    const Field& format = schema_->fields()[position];
    const Schema::Place& place = schema_->place(position);
    // `RowMapper` comes here without `assign`, so the null bit has to be cleared here as well.
    set_flag_bit(place.null_bit, false);
    if (format.in_memo_file()) {
        // The field stays blank until `store_memos` runs. Empty content needs no memo, since a
        // blank reference already reads as empty.
        blank(position);
        if (!content.empty()) new_memos_.emplace_back(position, content);
        return;
    }

    const auto width = static_cast<std::size_t>(format.width);
    // Blanks at the end do not count: "AB" with five blanks still goes into a field of three.
    if (long_text == LongText::fail && text::trim_right_view(content).size() > width) {
        fail(Errc::text_does_not_fit, "A value of {} characters does not fit field {}, which has room for {}",
             text::trim_right_view(content).size(), format.name, width);
    }
    content = content.substr(0, width);
    put(position, content, ' ');
    if (place.length_bit < 0) return;
    // In a field of 10, "ABC" sets the bit and puts 3 into the last byte. Content of 10 bytes
    // leaves no room for a length, so the bit is cleared to say that the field is full.
    set_flag_bit(place.length_bit, content.size() < width);
    if (content.size() < width) bytes_[place.offset + width - 1] = static_cast<char>(content.size());
}

void Record::assign_number(std::size_t position, const Decimal& number) {
    const Field& format = schema_->fields()[position];
    // Units count in the last decimal place: 12.5 with two decimals is 1250. A double is not
    // rounded and does not use them.
    const Decimal::Units units =
        format.type == FieldType::double_ ? 0 : number.rounded(format.decimals).units();
    std::string bytes;
    bool fits = true;
    switch (format.type) {
        case FieldType::integer:
            // Narrowing and comparing shows an overflow: 2147483648 comes back as -2147483648.
            fits = units == static_cast<std::int32_t>(units);
            append_le<std::int32_t>(bytes, static_cast<std::int32_t>(units));
            break;
        case FieldType::currency:
            fits = units == static_cast<std::int64_t>(units);
            append_le<std::int64_t>(bytes, static_cast<std::int64_t>(units));
            break;
        case FieldType::double_:
            append_le<std::uint64_t>(bytes, std::bit_cast<std::uint64_t>(number.to_double()));
            break;
        default:
            // With two decimals, 0.25 becomes ".25" in a field of three. The replacement can hit
            // nothing but the leading zero, as the number lies below 1.
            bytes = Decimal::scaled(units, format.decimals).to_string();
            // A field with no room for the zero before the point does without it.
            if (bytes.size() > raw(position).size() && number.abs() < 1)
                bytes = text::replace_all(bytes, "0.", ".");
            fits = bytes.size() <= raw(position).size();
    }
    if (!fits) fail(Errc::numeric_overflow, "{} does not fit field {}", number.to_string(), format.name);
    put(position, bytes, ' ', true);
}

void Record::take(std::size_t position, const Record& other) {
    const Schema::Place& place = schema_->place(position);
    // This drops a memo that waits here. One that waits in the other record is copied below,
    // because that record's bytes do not refer to it yet.
    blank(position);
    put(position, other.raw(position), ' ');
    set_flag_bit(place.length_bit, other.flag_bit(place.length_bit));
    set_flag_bit(place.null_bit, other.flag_bit(place.null_bit));
    for (const auto& memo : other.new_memos_) {
        if (memo.first == position) new_memos_.push_back(memo);
    }
}

void Record::refer_to_memo(std::size_t position, std::uint32_t block) {
    std::string reference;
    // `Row::memo_block` tells the two forms apart by size: four bytes are binary, any other width
    // holds digits.
    if (schema_->generation() == Generation::older) {
        reference = std::to_string(block);
    } else {
        append_le<std::uint32_t>(reference, block);
    }
    put(position, reference, ' ', true);
}

void Record::store_memos() {
    for (const auto& [position, content] : new_memos_) {
        refer_to_memo(position,
                      memos_->append(content, schema_->fields()[position].type == FieldType::general));
    }
    new_memos_.clear();
}

RowMapper::RowMapper(const Schema& source, const Schema& target, LongText long_text,
                     const std::map<std::string, std::string>& old_names)
    : same_layout_(source.size() == target.size() && source.generation() == target.generation()),
      long_text_(long_text) {
    pairs_.reserve(target.size());
    // `same_layout_` survives only if each field has its partner at the same position, in the same
    // form and equally nullable. Then `pairs_[n]` belongs to field n, which `map` relies on.
    for (std::size_t to = 0; to < target.size(); ++to) {
        const Field& field = target.fields()[to];
        const auto renamed = old_names.find(field.name);
        const std::optional<std::size_t> from =
            renamed == old_names.end() ? counterpart(source, target, to) : source.position(renamed->second);
        if (!from) {
            same_layout_ = false;
            continue;
        }
        const Field& old = source.fields()[*from];
        // Code pages are compared by address, and matter only to text that is not binary.
        const bool same_form =
            old.type == field.type && old.width == field.width && old.decimals == field.decimals &&
            (&source.code_page() == &target.code_page() || old.binary || field.value_type() != Type::text);
        pairs_.push_back({*from, to, same_form});
        same_layout_ = same_layout_ && same_form && *from == to && old.nullable == field.nullable;
    }
}

void RowMapper::leave_out(std::size_t target) {
    std::erase_if(pairs_, [&](const Pair& pair) { return pair.to == target; });
    // Erasing shifts the pairs, so `map` may no longer index them by field position.
    same_layout_ = false;
}

void RowMapper::map(const Row& source, Record& target) const {
    if (!same_layout_) {
        for (const Pair& pair : pairs_) map_field(pair, source, target);
        return;
    }
    // Copies all but byte 0, the deletion mark. The memo fields now hold block numbers of the
    // source's memo file, so the loop replaces each by the content itself.
    source.bytes_.copy(&target.bytes_[1], source.bytes_.size() - 1, 1);
    for (const std::size_t position : source.schema().memo_positions())
        map_field(pairs_[position], source, target);
}

void RowMapper::map_field(const Pair& pair, const Row& source, Record& target) const {
    const Field& field = target.schema().fields()[pair.to];
    if (!pair.same_form || source.is_null(pair.from)) {
        // Nulls take this way too, so that a target field without them gets the empty value.
        Value value = source.value(pair.from);
        // The blanks that fill a character field are no part of its text.
        if (value.is_text() && source.schema()[pair.from].type == FieldType::character)
            value = text::trim_right(value.text());
        target.assign(pair.to, converted(value, field), long_text_);
    } else if (field.value_type() == Type::text || field.value_type() == Type::bytes) {
        // The content passes undecoded. It may lie in `memo_`, which this const method overwrites,
        // so one mapper must not serve two threads at once.
        target.assign_content(pair.to, source.content(pair.from, memo_), long_text_);
    } else {
        target.put(pair.to, source.raw(pair.from), ' ');
        target.set_flag_bit(target.schema().place(pair.to).null_bit, false);
    }
}

void RowMapper::mark(std::vector<bool>& assigned) const {
    for (const Pair& pair : pairs_) assigned[pair.to] = true;
}

std::optional<std::size_t> RowMapper::source_of(std::size_t target) const {
    const auto pair = std::ranges::find(pairs_, target, &Pair::to);
    return pair == pairs_.end() ? std::nullopt : std::optional(pair->from);
}

}  // namespace virmo::db
