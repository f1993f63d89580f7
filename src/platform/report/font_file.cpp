/*
 * Rebuilds a font file from the single tables that Qt hands out: a header, a directory with one
 * entry per table, then the tables themselves. The directory and the body grow side by side in one
 * loop and are joined at the end.
 */
#include "platform/report/font_file.h"

#include <QRawFont>
#include <map>

#include "platform/base/bytes.h"

namespace virmo::report {
namespace {

constexpr const char* table_names[] = {"CFF ", "OS/2", "cmap", "cvt ", "fpgm", "glyf", "head",
                                       "hhea", "hmtx", "loca", "maxp", "name", "post", "prep"};
constexpr std::size_t header_size = 12, entry_size = 16;

// The size must be a multiple of four, as whole words are read. The sum wraps at 32 bits, as the
// format wants.
std::uint32_t checksum(std::string_view table) {
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < table.size(); at += 4) sum += load_be<std::uint32_t>(table.data() + at);
    return sum;
}

}  // namespace

// Qt does not tell which file a font came from, but gives its tables.
std::string font_file(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    // The format wants the directory sorted by name, and the map's byte order gives that: "OS/2"
    // comes before "cmap".
    std::map<std::string, std::string> tables;
    for (const char* name : table_names) {
        if (const QByteArray table = raw.fontTable(name); !table.isEmpty())
            tables[name] = table.toStdString();
    }

    std::string file = tables.contains("CFF ") ? "OTTO" : std::string("\0\1\0\0", 4);
    // With 10 tables this is 8, so the header gets 8 * 16 = 128, the exponent 3 and the rest (10 -
    // 8) * 16 = 32.
    const std::size_t search_range = std::bit_floor(tables.size());
    append_be<std::uint16_t>(file, tables.size());
    append_be<std::uint16_t>(file, search_range * entry_size);
    append_be<std::uint16_t>(file, std::countr_zero(search_range));
    append_be<std::uint16_t>(file, (tables.size() - search_range) * entry_size);

    std::string body;
    for (auto& [name, table] : tables) {
        const std::size_t size = table.size();
        // Zeros fill the last word, so 5 bytes become 8; the entry still states the true size, 5.
        table.resize((size + 3) / 4 * 4);
        file += name;
        append_be<std::uint32_t>(file, checksum(table));
        // Counted from the start of the file: the first of 10 tables lies at 12 + 160 = 172.
        append_be<std::uint32_t>(file, header_size + tables.size() * entry_size + body.size());
        append_be<std::uint32_t>(file, size);
        body += table;
    }
    return file + body;
}

}  // namespace virmo::report
