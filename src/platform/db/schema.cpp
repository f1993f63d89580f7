/*
 * Turns field definitions into a table layout and finds fields by name. `parse_fields` splits a
 * textual list and reads each definition into a `Field`. The `Schema` constructor takes such
 * fields, corrects and checks them with `complete`, enters their names in a hash index, then lays
 * out the record and derives the short names. The layout is built by growing a blank record, so
 * that one string gives both the offsets and the content of an empty row. Names have to be
 * completed before they are indexed, and indexed before duplicates can be found.
 */
#include "platform/db/schema.h"

#include <algorithm>
#include <bit>
#include <set>

#include "platform/base/error.h"
#include "platform/base/text.h"

namespace virmo::db {
namespace {

constexpr std::size_t most_fields = 2000;
constexpr std::size_t longest_record = 65'500;
constexpr std::size_t longest_name = 128;
constexpr std::size_t short_name_length = 10;

std::size_t hash_of(std::string_view name) {
    std::size_t hash = 0;
    // Setting bit 0x20 makes `A` and `a` equal, so lookup needs no lowered copy: `Ab` and `ab`
    // both give 97 * 31 + 98 = 3105. Other characters that fall together cost only a comparison in
    // `find`.
    for (const char c : name) hash = hash * 31 + (static_cast<unsigned char>(c) | 0x20U);
    return hash;
}

/// 0 for the types whose width is chosen.
int fixed_width(FieldType type, Generation generation) {
    switch (type) {
        case FieldType::logical: return 1;
        case FieldType::integer: return 4;
        case FieldType::currency:
        case FieldType::double_:
        case FieldType::date:
        case FieldType::date_time: return 8;
        case FieldType::memo:
        case FieldType::blob:
        case FieldType::general: return generation == Generation::older ? 10 : 4;
        default: return 0;
    }
}

bool varies_in_length(FieldType type) {
    return type == FieldType::varchar || type == FieldType::varbinary;
}

// Attributes that the type cannot have are silently reset, while an impossible name, type, width
// or number of decimals throws. The constructor calls it again for fields that `parse_field` has
// already completed.
void complete(Field& field, Generation generation) {
    // Most names are in small letters already.
    if (std::ranges::any_of(field.name, [](char c) { return (c >= 'A' && c <= 'Z') || (c & 0x80) != 0; }))
        field.name = text::lower(field.name);
    // A field type is its letter, so the string lists what the generation can store. Nullable
    // fields are refused for the older one.
    const std::string_view types = generation == Generation::older ? "CNFDLMG" : "CVMNFIYBLDTQWG";
    if (field.name.empty() || field.name.size() > longest_name ||
        types.find(static_cast<char>(field.type)) == std::string_view::npos ||
        (field.nullable && generation == Generation::older)) {
        fail(Errc::invalid_argument, "Field '{}' has a name or type that the table cannot have", field.name);
    }

    // A width given for a type of fixed width is overwritten, not checked.
    if (const int width = fixed_width(field.type, generation)) field.width = width;
    if (field.type == FieldType::currency) field.decimals = 4;
    // Currency counts as a number and keeps the 4 decimals set just before. Integer is a number
    // too and has to be named.
    if (field.value_type() != Type::number || field.type == FieldType::integer) field.decimals = 0;
    if (field.type != FieldType::integer) field.step = 0;
    if (field.value_type() != Type::text) field.binary = false;

    const bool is_digits = field.type == FieldType::numeric || field.type == FieldType::floating;
    if (field.width < 1 || field.width > (is_digits ? 40 : 255) || field.decimals < 0 ||
        field.decimals > std::min(is_digits ? field.width - 1 : 18, Decimal::max_places)) {
        fail(Errc::invalid_argument, "Field {} has an impossible width or number of decimals", field.name);
    }
}

/// The pieces between the commas that stand outside parentheses.
std::vector<std::string> definitions_in(std::string_view list) {
    // There is at least one piece, so an empty list gives one empty definition, which
    // `parse_field` refuses.
    std::vector<std::string> definitions(1);
    int depth = 0;
    for (const char c : list) {
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        // The opening parenthesis of the whole list is already gone, so its closing one brings the
        // depth to -1, and what follows is ignored.
        if (depth < 0) break;
        if (c == ',' && depth == 0) {
            definitions.emplace_back();
        } else {
            // Sizes become plain words: `a N(10,2), b L)` gives `a N 10 2` and `b L`, apart from
            // blanks at the ends.
            definitions.back() += text::contains("(),\t\r\n", std::string_view(&c, 1)) ? ' ' : c;
        }
    }
    return definitions;
}

// Expects capitals, as `parse_field` passes them.
std::optional<FieldType> type_named(std::string_view word) {
    // These need the whole word, since their first letter is not that of their type or a shorter
    // form would mean another: `D` is a date, not a double.
    constexpr std::pair<std::string_view, FieldType> spelled_otherwise[] = {
        {"CURRENCY", FieldType::currency},  {"DOUBLE", FieldType::double_},
        {"DATETIME", FieldType::date_time}, {"VARBINARY", FieldType::varbinary},
        {"BLOB", FieldType::blob},
    };
    for (const auto& [name, type] : spelled_otherwise) {
        if (word == name) return type;
    }
    for (const std::string_view name : {"CHARACTER", "VARCHAR", "MEMO", "NUMERIC", "FLOAT", "INTEGER",
                                        "LOGICAL", "DATE", "GENERAL", "Y", "B", "T", "Q", "W"}) {
        // Any beginning of a name will do, and the first match wins: `C` and `CHAR` are character,
        // `VAR` is varchar, `INT` is integer.
        if (name.starts_with(word)) return static_cast<FieldType>(name[0]);
    }
    return std::nullopt;
}

Field parse_field(const std::string& definition) {
    const auto malformed = [&] {
        fail(Errc::syntax, "Cannot read the field definition '{}'", text::trim(definition));
    };
    const std::vector<std::string> words = text::list_items(text::upper(definition), " ");
    // The type is looked up here only to test it, so the dereference below has a value.
    if (words.size() < 2 || !text::is_identifier(words[0]) || !type_named(words[1])) malformed();

    Field field{.name = text::lower(words[0]), .type = *type_named(words[1])};
    std::vector<int> sizes;
    for (std::size_t i = 2; i < words.size(); ++i) {
        // At most three digits, so `stoi` cannot overflow. A longer number is malformed.
        if (words[i].size() <= 3 && std::ranges::all_of(words[i], text::is_digit)) {
            sizes.push_back(std::stoi(words[i]));
        } else if (words[i] == "NULL") {
            // The word before decides: `NOT NULL` gives false, `NULL` alone true. There is always
            // one before, as the loop starts at the third word. `NOT` by itself changes nothing.
            field.nullable = words[i - 1] != "NOT";
        } else if (words[i] == "AUTOINC") {
            field.step = 1;
        } else if (words[i] == "NOCPTRANS") {
            field.binary = true;
        } else if (words[i] != "NOT") {
            malformed();
        }
    }
    // The single number of a double is its decimals, so `B(4)` becomes width 8 with 4 decimals.
    if (field.type == FieldType::double_ && sizes.size() == 1) sizes.insert(sizes.begin(), 8);
    // Missing sizes become 0 and further ones are dropped. `complete` then supplies a fixed width
    // or refuses the 0, as for a character field without a size.
    sizes.resize(2);
    field.width = sizes[0];
    field.decimals = sizes[1];
    complete(field, Generation::current);
    return field;
}

}  // namespace

Type Field::value_type() const {
    switch (type) {
        case FieldType::character:
        case FieldType::varchar:
        case FieldType::memo: return Type::text;
        case FieldType::logical: return Type::logical;
        case FieldType::date: return Type::date;
        case FieldType::date_time: return Type::date_time;
        case FieldType::varbinary:
        case FieldType::blob:
        case FieldType::general: return Type::bytes;
        // Numeric, floating, integer, currency and double all read as numbers.
        default: return Type::number;
    }
}

bool Field::in_memo_file() const {
    return type == FieldType::memo || type == FieldType::blob || type == FieldType::general;
}

Fields parse_fields(std::string_view list) {
    // In a list of blanks the search gives `npos`, which `min` cuts to the length, so that
    // everything is removed.
    list.remove_prefix(std::min(list.find_first_not_of(" \t\r\n"), list.size()));
    if (list.starts_with('(')) list.remove_prefix(1);
    Fields fields;
    for (const std::string& definition : definitions_in(list)) fields.push_back(parse_field(definition));
    return fields;
}

Schema::Schema(Fields fields, const CodePage& code_page, Generation generation, std::string source)
    : fields_(std::move(fields)),
      code_page_(&code_page),
      generation_(generation),
      source_(std::move(source)) {
    if (fields_.empty() || size() > most_fields)
        fail(Errc::invalid_argument, "A table cannot have {} fields", size());

    // At least four slots for each field, rounded up to a power of two so that a mask can replace
    // the remainder: 10 fields get 64 slots. The many empty ones keep probing short and make it
    // end.
    by_name_.resize(std::bit_ceil(size() * 4));
    for (std::size_t position = 0; position < size(); ++position) {
        Field& field = fields_[position];
        complete(field, generation);
        // The field's own entry is not made yet, so a hit is an earlier field with the same name.
        if (find(field.name)) fail(Errc::invalid_argument, "Field {} occurs twice", field.name);
        std::size_t slot = hash_of(field.name);
        while (by_name_[slot & (by_name_.size() - 1)] != 0) ++slot;
        // Stored one higher, because 0 marks an empty slot.
        by_name_[slot & (by_name_.size() - 1)] = static_cast<std::uint16_t>(position + 1);
    }
    lay_out();
    shorten_names();
}

void Schema::lay_out() {
    places_.reserve(size());
    // The first byte is the deletion mark, so the first field begins at offset 1.
    blank_record_ = " ";
    int bits = 0;
    for (const Field& field : fields_) {
        Place place{.offset = blank_record_.size()};
        // Bits are numbered through the whole record, the length bit before the null bit: a
        // nullable varchar followed by a nullable integer takes 0 and 1, then 2.
        if (varies_in_length(field.type)) place.length_bit = bits++;
        if (field.nullable) place.null_bit = bits++;
        if (field.in_memo_file()) memo_positions_.push_back(places_.size());
        places_.push_back(place);

        const bool is_characters = generation_ == Generation::older ||
                                   text::contains("CVNFDL", std::string(1, static_cast<char>(field.type)));
        // The older generation is blank-filled throughout. In the current one, types outside this
        // list start as zero bytes.
        blank_record_.append(field.width, is_characters ? ' ' : '\0');
        if (varies_in_length(field.type)) blank_record_.back() = '\0';
    }
    flags_offset_ = blank_record_.size();
    // Rounded up to whole bytes: 9 bits take 2, and none take no byte at all.
    blank_record_.append((bits + 7) / 8, '\0');
    for (const Place& place : places_) {
        if (place.length_bit < 0) continue;
        // Bit 10 is the value 4 in the second flag byte. Null bits stay clear, so a blank row has
        // no nulls.
        blank_record_[flags_offset_ + place.length_bit / 8] |= static_cast<char>(1 << place.length_bit % 8);
    }
    if (record_length() > longest_record)
        fail(Errc::invalid_argument, "A row cannot have {} bytes", record_length());
}

void Schema::shorten_names() {
    short_names_.reserve(size());
    // As in every table file, where the names are short already.
    if (std::ranges::all_of(fields_,
                            [](const Field& field) { return field.name.size() <= short_name_length; })) {
        for (const Field& field : fields_) short_names_.push_back(field.name);
        return;
    }
    std::set<std::string> taken;
    for (const Field& field : fields_) {
        // Names that are short enough are reserved first, so that a cut name cannot take one from
        // a field further on.
        if (text::length(field.name) <= short_name_length) taken.insert(field.name);
    }
    for (const Field& field : fields_) {
        std::string name = text::left(field.name, short_name_length);
        // A name that needs no cut is kept without a test. After `customer_name` has become
        // `customer_n`, `customer_names` clashes and becomes `customer_2`, the number taking its
        // room from the ten characters.
        for (int clash = 2; name != field.name && !taken.insert(name).second; ++clash) {
            const std::string number = std::to_string(clash);
            name = text::left(field.name, short_name_length - number.size()) + number;
        }
        short_names_.push_back(std::move(name));
    }
}

std::optional<std::size_t> Schema::find(std::string_view name) const {
    // Starts at the slot of the hash and goes on to the first empty one, which proves the name
    // absent, because entries are never removed.
    for (std::size_t slot = hash_of(name);; ++slot) {
        const std::size_t entry = by_name_[slot & (by_name_.size() - 1)];
        if (entry == 0) return std::nullopt;
        const std::string& known = fields_[entry - 1].name;
        if (known == name || text::equal_ignoring_case(known, name)) return entry - 1;
    }
}

std::size_t Schema::position_by_name(const FieldRef& field) const {
    // A reference that carries a position gets here only to be refused. Names alone are looked up.
    if (field.position_) fail(Errc::unknown_name, "There is no field at position {}", *field.position_);
    const std::optional<std::size_t> position = find(field.name_);
    if (!position) fail(Errc::unknown_name, "Field {} is not found", field.name_);
    return *position;
}

}  // namespace virmo::db
