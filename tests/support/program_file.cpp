/*
 * Builds a small program image in memory from the inside out: strings become nested version
 * blocks, these go into a resource section, and `program_file` puts the headers in front. Blocks,
 * section and headers store lengths and offsets of what they enclose, so a change of layout in one
 * must be matched in the arithmetic around it.
 */
#include "support/program_file.h"

#include "platform/base/bytes.h"
#include "platform/base/text.h"

namespace virmo::test {
namespace {

constexpr std::uint32_t section_address = 0x1000;
constexpr std::uint32_t section_offset = 0x200;

std::string padded(std::string bytes, std::size_t multiple = 4) {
    bytes.resize((bytes.size() + multiple - 1) / multiple * multiple);
    return bytes;
}

std::string wide(std::string_view characters) {
    std::string bytes;
    while (!characters.empty()) append_le<std::uint16_t>(bytes, text::take_character(characters));
    return bytes + std::string(2, '\0');
}

std::string block(std::string_view key, const std::string& content, std::size_t value_length = 0,
                  bool is_text = true) {
    // Three 16-bit fields precede the key, and the content starts at a multiple of 4. With key
    // "Comments" these take 24 bytes and the text "ab" adds 6, so the stored length is 30, while
    // the returned block has 32 bytes to keep the next one aligned.
    std::string bytes = padded(std::string(6, '\0') + wide(key)) + content;
    store_le<std::uint16_t>(&bytes[0], bytes.size());
    store_le<std::uint16_t>(&bytes[2], value_length);
    store_le<std::uint16_t>(&bytes[4], is_text);
    return padded(bytes);
}

std::string version_block(const host::VersionResource& version) {
    const auto entry = [](std::string_view key, const std::string& value) {
        // The value length counts characters with the terminator, 3 for "ab"; for the binary
        // `numbers` below it counts bytes.
        return block(key, wide(value), text::length(value) + 1);
    };
    const std::string entries = entry("Comments", version.comments) + entry("CompanyName", "Virmo") +
                                entry("FileVersion", version.file_version);

    std::string numbers(52, '\0');
    store_le<std::uint32_t>(&numbers[0], 0xFEEF04BD);
    store_le<std::uint32_t>(&numbers[4], 0x10000);
    return block("VS_VERSION_INFO", numbers + block("StringFileInfo", block("041b04b0", entries)),
                 numbers.size(), false);
}

std::string resource_section(const std::string& content) {
    std::string bytes;
    const auto directory = [&](std::uint32_t id, std::uint32_t flag) {
        bytes.append(14, '\0');
        append_le<std::uint16_t>(bytes, 1);
        append_le<std::uint32_t>(bytes, id);
        // Each directory takes 24 bytes and its one entry points just past itself: to 24, 48 and
        // 72. The high bit marks a further directory; the last entry leads to the data
        // description.
        append_le<std::uint32_t>(bytes, (bytes.size() + 4) | flag);
    };
    directory(16, 0x8000'0000);
    directory(1, 0x8000'0000);
    directory(0x41B, 0);

    // An address in memory, not an offset in the section: 0x1000 + 72 + 16 = 0x1058, where the
    // content begins after this 16-byte description.
    append_le<std::uint32_t>(bytes, section_address + bytes.size() + 16);
    append_le<std::uint32_t>(bytes, content.size());
    bytes.append(8, '\0');
    return padded(bytes + content, 0x200);
}

}  // namespace

std::string program_file(const host::VersionResource& version, ProgramBits bits) {
    const bool is_wide = bits == ProgramBits::wide;
    const std::string resources = resource_section(version_block(version));
    const std::size_t header = 0x40;
    const std::size_t optional = header + 24;
    const std::size_t directories = optional + (is_wide ? 112 : 96);
    const std::size_t section = directories + 128;

    std::string bytes(section_offset, '\0');
    const auto word = [&](std::size_t at, std::size_t value) { store_le<std::uint16_t>(&bytes[at], value); };
    const auto dword = [&](std::size_t at, std::size_t value) { store_le<std::uint32_t>(&bytes[at], value); };

    bytes.replace(0, 2, "MZ");
    dword(0x3C, header);
    bytes.replace(header, 2, "PE");
    word(header + 4, is_wide ? 0x8664 : 0x14C);  // processor
    word(header + 6, 1);                         // sections
    word(header + 20, section - optional);
    word(header + 22, 0x102);  // executable

    word(optional, is_wide ? 0x20B : 0x10B);
    dword(optional + 32, section_address);  // alignment in memory
    dword(optional + 36, section_offset);   // alignment in the file
    dword(optional + 56, 2 * section_address);
    dword(optional + 60, section_offset);
    // Sixteen directories of 8 bytes fill the 128 bytes before the section header; the resource
    // directory is the third, at 16.
    dword(directories - 4, 16);
    dword(directories + 16, section_address);
    dword(directories + 20, resources.size());

    bytes.replace(section, 5, ".rsrc");
    dword(section + 8, resources.size());
    dword(section + 12, section_address);
    dword(section + 16, resources.size());
    dword(section + 20, section_offset);
    // Each replacement above was as long as what it replaced, so `bytes` still has 0x200 bytes and
    // the resources land at `section_offset`.
    return bytes + resources;
}

}  // namespace virmo::test
