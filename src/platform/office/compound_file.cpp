/*
 * Builds the whole document in memory as one string. The header says where each part starts, so
 * the sector counts are settled before anything is written. The parts are then appended in the
 * order of their numbers, and each must fill its sectors exactly, because sector `n` is simply the
 * one at byte `(n + 1) * 512`.
 */
#include "platform/office/compound_file.h"

#include <algorithm>

#include "platform/base/bytes.h"

// After the header come sectors of 512 bytes: the stream, the directory, the allocation table that chains the
// sectors of each, and the list of those of the table's own sectors that the header has no room for.

namespace virmo::office {
namespace {

constexpr std::uint32_t sector_size = 512;
constexpr std::uint32_t per_sector = sector_size / 4;
constexpr std::uint32_t listed_in_header = 109;
/// A shorter stream would have to lie in a second, finer kind of sectors.
constexpr std::uint32_t shortest_stream = 4096;
constexpr std::uint32_t none = 0xFFFFFFFF, end_of_chain = 0xFFFFFFFE, of_table = 0xFFFFFFFD,
                        of_list = 0xFFFFFFFC;
constexpr char unused_entry = 0, stream_entry = 2, root_entry = 5;

// Rounds up: 4097 bytes need 9 sectors of 512, and 0 bytes need none.
std::uint32_t parts(std::size_t total, std::uint32_t part) {
    return static_cast<std::uint32_t>((total + part - 1) / part);
}

void append_words(std::string& out, std::uint32_t word, std::size_t count = 1) {
    for (; count > 0; --count) append_le<std::uint32_t>(out, word);
}

// Gives exactly 128 bytes, so four entries fill a sector. The name has room for 31 characters and
// a NUL, and its length is stored in bytes with the NUL: 10 for "Book".
std::string directory_entry(std::string_view name, char kind, std::uint32_t child, std::uint32_t start,
                            std::size_t size) {
    std::string entry;
    for (const char letter : name) append_le<std::uint16_t>(entry, letter);
    entry.resize(64);
    append_le<std::uint16_t>(entry, static_cast<std::uint16_t>(name.empty() ? 0 : 2 * name.size() + 2));
    entry += {kind, kind == unused_entry ? '\0' : '\1'};
    append_words(entry, none, 2);
    append_words(entry, child);
    entry.resize(116);
    append_words(entry, start);
    append_le<std::uint64_t>(entry, size);
    return entry;
}

}  // namespace

std::string compound_file(std::string_view stream_name, std::string stream) {
    // The zeros added here become part of the stream, and its recorded size includes them.
    stream.resize(std::max<std::size_t>(stream.size(), shortest_stream));
    // The stream starts at sector 0, so its number of sectors is also the number of the
    // directory's sector.
    const std::uint32_t directory = parts(stream.size(), sector_size);
    const std::uint32_t first_of_table = directory + 1;
    std::uint32_t table_sectors = 1;
    // A list sector holds 127 numbers and a link to the next one. Up to 109 table sectors need no
    // list, 110 need one. The table has entries for itself and for the list as well, so the loop
    // below lets it grow until all fit.
    const auto list_sectors = [&] {
        return parts(std::max(table_sectors, listed_in_header) - listed_in_header, per_sector - 1);
    };
    while (table_sectors * per_sector < first_of_table + table_sectors + list_sectors()) ++table_sectors;
    const std::uint32_t first_of_list = first_of_table + table_sectors;
    const auto table_sector = [&](std::uint32_t number) {
        return number < table_sectors ? first_of_table + number : none;
    };

    std::string file("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    file.resize(24);
    // The version, the byte order, and the two sizes of sectors as powers of two.
    for (const std::uint16_t half : {0x3E, 3, 0xFFFE, 9, 6}) append_le<std::uint16_t>(file, half);
    file.resize(44);
    for (const std::uint32_t word : {table_sectors, directory, 0U, shortest_stream, end_of_chain, 0U,
                                     list_sectors() > 0 ? first_of_list : end_of_chain, list_sectors()}) {
        append_words(file, word);
    }
    // These 109 words end the header at byte 76 + 436 = 512.
    for (std::uint32_t number = 0; number < listed_in_header; ++number)
        append_words(file, table_sector(number));

    file += stream;
    file.resize(std::size_t{1 + directory} * sector_size);
    file += directory_entry("Root Entry", root_entry, 1, end_of_chain, 0);
    file += directory_entry(stream_name, stream_entry, none, 0, stream.size());
    // Two spare entries complete the directory's sector.
    for (int spare = 0; spare < 2; ++spare) file += directory_entry("", unused_entry, none, 0, 0);

    // Each table entry holds the number of the sector that follows in its chain. For a stream of
    // 4096 bytes, entries 0 to 6 hold 1 to 7, entry 7 ends the stream and entry 8 the directory.
    for (std::uint32_t next = 1; next < directory; ++next) append_words(file, next);
    append_words(file, end_of_chain, 2);
    append_words(file, of_table, table_sectors);
    append_words(file, of_list, list_sectors());
    append_words(file, none, table_sectors * per_sector - first_of_list - list_sectors());

    // `number` goes on where the header stopped, at the table sector with index 109.
    for (std::uint32_t sector = 0, number = listed_in_header; sector < list_sectors(); ++sector) {
        for (std::uint32_t slot = 1; slot < per_sector; ++slot) append_words(file, table_sector(number++));
        append_words(file, sector + 1 < list_sectors() ? first_of_list + sector + 1 : end_of_chain);
    }
    return file;
}

}  // namespace virmo::office
