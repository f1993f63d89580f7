/*
 * Translates between the bytes at the start of a table file and a TableHeader. Reading takes the
 * fixed front first, then the field descriptors up to their terminator, then the container link of
 * the current generation. It ends with a schema whose row length has to agree with the stored one,
 * unless the fields match a schema that the caller says the file was written from. Writing goes
 * the other way and lays out a table without rows, choosing the lowest version byte that its
 * fields allow. Both directions share one table of code page marks, and a separate conversion
 * turns fields into types for the older generation.
 */
#include "platform/db/table_header.h"

#include <algorithm>

#include "platform/base/text.h"

namespace virmo::db {
namespace {

namespace version {
// Their order matters: reading accepts the range from plain to varying as the current generation,
// and version_of raises its result by comparing them.
constexpr char plain = 0x30, autoincrement = 0x31, varying = 0x32;
constexpr char older = 0x03, older_with_memos = '\xF5', oldest_with_memos = '\x83';
}  // namespace version

constexpr char memo_flag = 2, container_flag = 4;
// counting_field contains the bit of binary_field, so a test for it has to compare both of its
// bits: flags of 4 mean just binary, 0x0C means counting.
constexpr char system_field = 1, nullable_field = 2, binary_field = 4, counting_field = 0x0C;
constexpr char null_flags_type = '0';
constexpr char end_of_fields = 0x0D;
constexpr std::size_t descriptor_size = 32;
constexpr std::size_t link_size = 263;

// Searched from either side, and the first match wins. Code page 1250 stands under three marks, so
// files with 0xC8, 0 or 0x57 are all read as 1250, while a new one gets 0xC8. Moving entries
// changes what is written.
constexpr std::pair<char, int> code_page_marks[] = {
    {'\xC8', 1250}, {0x64, 852}, {0x68, 895}, {0x03, 1252}, {0x01, 437}, {0, 1250}, {0x57, 1250},
};

const CodePage& code_page_of(char mark, const host::File& file) {
    for (const auto& [known, number] : code_page_marks) {
        if (known == mark) return CodePage::numbered(number);
    }
    fail(Errc::unsupported, "{} is in a code page that is not supported", file.name());
}

Field read_field(std::string_view descriptor, const TableHeader& header) {
    // Byte 18 is taken as flags in the current generation alone, so fields of older tables come
    // out neither nullable nor binary nor counting.
    const char flags = header.generation == Generation::current ? descriptor[18] : '\0';
    const bool counts = (flags & counting_field) == counting_field;
    // The numbers pass through unsigned char because a plain char may be signed: a width byte of
    // 0xFE has to give 254, not -2.
    return {.name = header.code_page->decode(text::trim_view(until_nul(descriptor.substr(0, 11)))),
            .type = static_cast<FieldType>(descriptor[11]),
            .width = static_cast<unsigned char>(descriptor[16]),
            .decimals = static_cast<unsigned char>(descriptor[17]),
            .nullable = (flags & nullable_field) != 0,
            .binary = (flags & binary_field) != 0,
            .step = counts ? static_cast<unsigned char>(descriptor[23]) : 0};
}

/// Appends a field's descriptor to `out`, and gives where it begins.
char* append_descriptor(std::string& out, std::string_view name, char type, std::size_t offset,
                        std::size_t width, int decimals, int flags) {
    // Growing with zeros also clears the bytes that are not set below. The pointer given back
    // looks into out and is valid until out grows again.
    out.resize(out.size() + descriptor_size, '\0');
    char* descriptor = &out[out.size() - descriptor_size];
    // At most 10 of the 11 name bytes are filled, so a zero is left to end the name.
    name.copy(descriptor, 10);
    descriptor[11] = type;
    store_le<std::uint32_t>(&descriptor[12], static_cast<std::uint32_t>(offset));
    descriptor[16] = static_cast<char>(width);
    descriptor[17] = static_cast<char>(decimals);
    descriptor[18] = static_cast<char>(flags);
    return descriptor;
}

void append_descriptors(std::string& out, const Schema& schema) {
    for (std::size_t position = 0; position < schema.size(); ++position) {
        const Field& field = schema[position];
        // The listed types get the binary flag whatever the field itself says. On reading back,
        // are_fields_of disregards the flag for fields whose values are not text.
        const bool is_binary =
            field.binary || text::contains("IYBTQW", std::string(1, static_cast<char>(field.type)));
        const int flags = (field.nullable ? nullable_field : 0) | (is_binary ? binary_field : 0) |
                          (field.step > 0 ? counting_field : 0);
        char* descriptor =
            append_descriptor(out, schema.code_page().encode(text::upper(schema.short_name(position))),
                              static_cast<char>(field.type), schema.place(position).offset, field.width,
                              field.decimals, schema.generation() == Generation::current ? flags : 0);
        if (field.step > 0) {
            // Bytes 19 to 22 hold the next number to give out, 1 in a new table, and byte 23 holds
            // the step that read_field takes back.
            store_le<std::int32_t>(&descriptor[19], 1);
            descriptor[23] = static_cast<char>(field.step);
        }
    }
    // The null flags lie behind the last field of a row and get a descriptor of their own.
    // TableHeader::read skips it by its type, since the schema works these bytes out from the
    // fields again.
    if (const std::size_t flag_bytes = schema.record_length() - schema.flags_offset()) {
        append_descriptor(out, "_NullFlags", null_flags_type, schema.flags_offset(), flag_bytes, 0,
                          system_field | binary_field);
    }
}

char version_of(const Schema& schema) {
    if (schema.generation() == Generation::older)
        return schema.has_memos() ? version::older_with_memos : version::older;
    char lowest = version::plain;
    for (const Field& field : schema.fields()) {
        // Taking the maximum keeps the order of fields from mattering: a counting field behind a
        // varchar leaves 0x32 as it is.
        if (field.step > 0) lowest = std::max(lowest, version::autoincrement);
        if (field.type == FieldType::varchar || field.type == FieldType::varbinary ||
            field.type == FieldType::blob) {
            lowest = version::varying;
        }
    }
    return lowest;
}

/// Which field makes the fields and the rows disagree, and how: the first whose length its type does not
/// allow, or that does not end where the file says the next begins; else the one that runs past the end of a
/// row or, when the row is longer than the fields, the last.
std::string field_at_fault(const Schema& schema, const Fields& stated,
                           const std::vector<std::uint32_t>& offsets, std::size_t row_length) {
    // A row of 20 bytes with 1 byte of null flags gives a fields_end of 19, so fields may take
    // bytes 1 to 18. The stated row length may be less than flag_bytes, and the inner minimum
    // keeps that subtraction from wrapping around.
    const std::size_t flag_bytes = schema.record_length() - schema.flags_offset();
    // Never before byte 1: byte 0 of every row marks whether it is deleted.
    const std::size_t fields_end = std::max<std::size_t>(row_length - std::min(row_length, flag_bytes), 1);
    // Many writers leave the offsets 0: then they say nothing.
    const bool has_offsets = offsets.front() == 1;
    for (std::size_t position = 0; position < schema.size(); ++position) {
        const std::string& name = stated[position].name;
        const std::size_t begins = schema.place(position).offset;
        const std::size_t ends = begins + static_cast<std::size_t>(schema[position].width);
        if (stated[position].width != schema[position].width) {
            return fmt::format("field {} is {} bytes long, where its type takes {}", name,
                               stated[position].width, schema[position].width);
        }
        // A field at byte 1 with width 10 ends before byte 11, so the next one has to begin at 11;
        // the message names bytes 1 to 10.
        if (has_offsets && position + 1 < schema.size() && offsets[position + 1] != ends) {
            return fmt::format("field {} takes bytes {} to {}, but field {} begins at byte {}", name, begins,
                               ends - 1, stated[position + 1].name, offsets[position + 1]);
        }
        if (ends > fields_end) {
            return fmt::format("field {} takes bytes {} to {}, but the fields of a row end at byte {}", name,
                               begins, ends - 1, fields_end - 1);
        }
    }
    // Getting here means that each field fits, so the row is longer than its fields, and the last
    // one is named for the gap behind it.
    const std::size_t last = schema.size() - 1;
    return fmt::format("its last field, {}, takes bytes {} to {}, but the fields of a row end at byte {}",
                       stated[last].name, schema.place(last).offset, schema.flags_offset() - 1,
                       fields_end - 1);
}

/// Whether the fields read from a header are those of the layout once it has completed them.
bool are_fields_of(const Fields& read, const CodePage& code_page, Generation generation,
                   const Schema& layout) {
    // Code pages are compared by address. A false answer costs little: the caller then builds the
    // schema from the fields that it read.
    if (read.size() != layout.size() || &code_page != &layout.code_page() ||
        generation != layout.generation())
        return false;
    for (std::size_t position = 0; position < read.size(); ++position) {
        const Field& field = read[position];
        const Field& laid_out = layout.fields()[position];
        const bool binary = field.binary && field.value_type() == Type::text;
        // A name longer than the 10 bytes that a descriptor stores comes back shortened and fails
        // on its size, so such a layout is not reused.
        if (field.name.size() != laid_out.name.size() ||
            !text::equal_ignoring_case(field.name, laid_out.name) || field.type != laid_out.type ||
            field.width != laid_out.width || field.decimals != laid_out.decimals ||
            field.nullable != laid_out.nullable || binary != laid_out.binary || field.step != laid_out.step)
            return false;
    }
    return true;
}

}  // namespace

TableHeader TableHeader::read(host::File& file, std::string_view begins, const Schema* written_from) {
    const auto not_a_table = [&](std::string_view why) {
        fail(Errc::not_a_table, "{} is not a table: {}", file.name(), why);
    };
    // Owns the bytes whenever begins was too short and had to be read from the file; begins then
    // looks into it.
    std::string read_now;
    if (begins.size() < front_size) begins = read_now = file.read(0, front_size);
    // Looked at only until `begins` may be read again, longer.
    const std::string_view front = begins;

    TableHeader header;
    if (front[0] == version::older || front[0] == version::older_with_memos ||
        front[0] == version::oldest_with_memos) {
        header.generation = Generation::older;
    } else if (front[0] < version::plain || front[0] > version::varying) {
        not_a_table("its kind is unknown");
    }
    header.size = load_le<std::uint16_t>(&front[8]);
    header.code_page = &code_page_of(front[code_page_offset], file);
    header.has_index = (front[flags_offset] & index_flag) != 0;
    header.has_terminated_memos = front[0] == version::oldest_with_memos;
    const std::size_t row_length = load_le<std::uint16_t>(&front[10]);

    // A stated size below front_size would make the subtraction below wrap around. With the
    // maximum, rest is empty instead, and the loop reports a list without an end.
    const std::size_t whole = std::max(header.size, front_size);
    if (begins.size() < whole) begins = read_now = file.read(0, whole);
    std::string_view rest = begins.substr(front_size, whole - front_size);
    std::vector<std::uint32_t> offsets;
    header.fields.reserve(rest.size() / descriptor_size);
    offsets.reserve(rest.size() / descriptor_size);
    // The terminator is looked for before the length is checked, because it may be the last byte:
    // the header of an older table ends with it.
    for (; !rest.starts_with(end_of_fields); rest.remove_prefix(descriptor_size)) {
        if (rest.size() < descriptor_size) not_a_table("its list of fields has no end");
        if (rest[11] != null_flags_type) {
            header.fields.push_back(read_field(rest, header));
            offsets.push_back(load_le<std::uint32_t>(&rest[12]));
        }
    }
    // The rest still begins with the terminator, so with a link it has at least 264 bytes. The
    // link is the last 263 of them, wherever the fields end.
    if (header.generation == Generation::current && rest.size() > link_size) {
        header.container_link = CodePage::windows().decode(until_nul(rest.substr(rest.size() - link_size)));
    }

    // This way out skips the comparison with row_length, so written_from has to be the schema that
    // the header was really written from.
    if (written_from != nullptr &&
        are_fields_of(header.fields, *header.code_page, header.generation, *written_from)) {
        header.schema = std::make_shared<const Schema>(*written_from, file.name());
        return header;
    }
    std::string misfit;
    try {
        header.schema =
            std::make_shared<const Schema>(header.fields, *header.code_page, header.generation, file.name());
        if (header.schema->record_length() != row_length)
            misfit = field_at_fault(*header.schema, header.fields, offsets, row_length);
    } catch (const Error& error) {
        not_a_table(error.what());
    }
    // Reported outside the try block, whose handler would otherwise catch this error too and wrap
    // its message a second time.
    if (!misfit.empty()) not_a_table("its fields do not add up to its rows: " + misfit);
    return header;
}

std::string TableHeader::empty_table(const Schema& schema, std::string_view container_link, bool is_container,
                                     Date today) {
    const bool is_current = schema.generation() == Generation::current;
    std::string file;
    // Room for one descriptor more than there are fields, for the null flags, and for the
    // terminator, the link and the closing end mark.
    file.reserve(front_size + descriptor_size * (schema.size() + 1) + 1 + link_size + 1);
    file.resize(front_size, '\0');
    file[0] = version_of(schema);
    stamp(file, today);
    store_le<std::uint16_t>(&file[10], static_cast<std::uint16_t>(schema.record_length()));
    // The memo flag belongs to the current generation; an older table tells of its memos by its
    // version byte.
    file[flags_offset] = static_cast<char>((is_current && schema.has_memos() ? memo_flag : 0) |
                                           (is_container ? container_flag : 0));
    file[code_page_offset] = mark_of(schema.code_page().number());

    append_descriptors(file, schema);
    file += end_of_fields;
    if (is_current) file += link_bytes(container_link);
    // The size is known once the descriptors and the link are in place, and is stored before the
    // end mark is added, which does not count as header. Two fields without null flags make
    // front_size + 64 + 1 + 263 in the current generation.
    store_le<std::uint16_t>(&file[8], static_cast<std::uint16_t>(file.size()));
    file += '\x1A';
    return file;
}

char TableHeader::mark_of(int code_page) {
    for (const auto& [mark, number] : code_page_marks) {
        if (number == code_page) return mark;
    }
    fail(Errc::unsupported, "Code page {} is not supported", code_page);
}

void TableHeader::stamp(std::string& front, Date today) {
    // The year is kept as its distance from 1900 in one byte, so 2024 is stored as 124. The front
    // must already reach past the date, as the bytes are set in place.
    front[date_offset] = static_cast<char>(today.year() - 1900);
    front[date_offset + 1] = static_cast<char>(today.month());
    front[date_offset + 2] = static_cast<char>(today.day());
}

std::string TableHeader::link_bytes(std::string_view container_link) {
    std::string bytes = CodePage::windows().encode(container_link);
    // Measured after encoding, in bytes. A link of 262 is the longest accepted, which leaves at
    // least one zero for the reader to stop at.
    if (bytes.size() >= link_size) fail(Errc::invalid_path, "The way to {} is too long", container_link);
    bytes.resize(link_size);
    return bytes;
}

Fields older_fields(Fields fields) {
    for (Field& field : fields) {
        // Descriptors of the older generation carry no flags, so there is no place to say that a
        // field may be null.
        field.nullable = false;
        switch (field.type) {
            // Assigning a whole field also puts what is not listed back to its default, so a
            // counting integer loses its step. Width 11 fits the longest 32-bit value,
            // -2147483648.
            case FieldType::integer: field = {field.name, FieldType::numeric, 11}; break;
            case FieldType::currency: field = {field.name, FieldType::numeric, 20, 4}; break;
            case FieldType::double_:
                // At least 6 decimals are kept: a field showing 2 gets 6, and one showing 8 stays
                // at 8.
                field = {field.name, FieldType::numeric, 20, std::max(field.decimals, 6)};
                break;
            case FieldType::date_time: field.type = FieldType::date; break;
            case FieldType::varchar: field.type = FieldType::character; break;
            case FieldType::varbinary:
            case FieldType::blob: field.type = FieldType::memo; break;
            default: break;
        }
    }
    return fields;
}

}  // namespace virmo::db
