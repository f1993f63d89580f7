#pragma once

#include <fmt/format.h>

#include "platform/base/text.h"
#include "support/scratch.h"

/// Tables as the DOS version leaves them, put together byte by byte without our table engine or code pages.
namespace virmo::test {

constexpr std::string_view slovak_small = "áäčďéíĺľňóôŕšťúýž";
constexpr std::string_view slovak_capital = "ÁÄČĎÉÍĹĽŇÓÔŔŠŤÚÝŽ";
/// Both in code page 895.
constexpr std::string_view slovak_in_dos =
    "\xA0\x84\x87\x83\x82\xA1\x8D\x8C\xA4\xA2\x93\xAA\xA8\x9F\xA3\x98\x91"
    "\x8F\x8E\x80\x85\x90\x8B\x8A\x9C\xA5\x95\xA7\xAB\x9B\x86\x97\x9D\x92";

inline std::string in_dos_code_page(std::string_view text) {
    static const std::string letters = fmt::format("{}{}", slovak_small, slovak_capital);
    std::string bytes;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool is_ascii = (text[at] & 0x80) == 0;
        bytes += is_ascii ? text[at] : slovak_in_dos.at(letters.find(text.substr(at++, 2)) / 2);
    }
    return bytes;
}

/// Writes a table without a code-page mark. `fields` reads "datum D 8, cena N 10 2"; a row reads
/// "20240131|12.50", with missing cells blank, and is deleted when it begins with "~".
inline void write_dos_table(const std::string& path, std::string_view fields,
                            const std::vector<std::string>& rows) {
    const auto little_endian = [](std::size_t number, int size) {
        std::string bytes;
        for (int i = 0; i < size; ++i) bytes += static_cast<char>(number >> (8 * i));
        return bytes;
    };
    std::string descriptors;
    std::vector<std::pair<bool, std::size_t>> cells;
    std::size_t row_length = 1;
    for (const std::string& field : text::list_items(fields)) {
        const std::vector<std::string> words = text::list_items(field + " 0", " ");
        const std::size_t width = std::stoul(words[2]);
        descriptors += text::pad_right(text::upper(words[0]), 11, '\0') + words[1] + std::string(4, '\0') +
                       little_endian(width, 1) + little_endian(std::stoul(words[3]), 1) +
                       std::string(14, '\0');
        cells.emplace_back(words[1] == "N", width);
        row_length += width;
    }

    std::string file = "\x03\x63\x0C\x1F" + little_endian(rows.size(), 4) +
                       little_endian(33 + descriptors.size(), 2) + little_endian(row_length, 2) +
                       std::string(20, '\0') + descriptors + '\r';
    for (const std::string& row : rows) {
        const bool deleted = row.starts_with('~');
        std::vector<std::string> values = text::split(row.substr(deleted ? 1 : 0), "|");
        values.resize(cells.size());
        file += deleted ? '*' : ' ';
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const auto [is_number, width] = cells[i];
            file += in_dos_code_page(is_number ? text::pad_left(values[i], width)
                                               : text::pad_right(values[i], width));
        }
    }
    write_file(path, file + '\x1A');
}

}  // namespace virmo::test
