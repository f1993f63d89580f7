// The binary workbook of Excel 5: records of an id, a length and a body, in a compound document.

#include <algorithm>
#include <bit>

#include "platform/base/code_page.h"
#include "platform/office/compound_file.h"
#include "platform/office/worksheet.h"

namespace virmo::office {
namespace {

enum Record : std::uint16_t {
    begin = 0x0809,
    end = 0x000A,
    code_page = 0x0042,
    date_mode = 0x0022,
    book_window = 0x003D,
    font = 0x0031,
    cell_format = 0x00E0,
    style = 0x0293,
    sheet_place = 0x0085,
    dimensions = 0x0200,
    text_cell = 0x0204,
    number_cell = 0x0203,
    flag_cell = 0x0205,
    sheet_window = 0x023E,
};

/// The first fifteen cell formats are styles that every workbook has. Ours follow in the order of `Shown`.
constexpr int first_own_format = 15;
// Indexed by `Shown`: a date cell uses cell format 15 + 1 = 16, which has number format 14.
constexpr int own_number_formats[] = {0, 14, 22};

// Keeps the low 16 bits of each value, low byte first. A larger value has to be passed in two
// halves, as `workbook_part` does with the offset.
std::string words(std::initializer_list<std::size_t> values) {
    std::string bytes;
    for (const std::size_t value : values) append_le<std::uint16_t>(bytes, static_cast<std::uint16_t>(value));
    return bytes;
}

// The length counts the body without these four bytes and has 16 bits, so a body must stay below
// 65,536 bytes.
std::string record(Record id, const std::string& body) {
    return words({id, body.size()}) + body;
}

// The length takes one byte, so the text may have at most 255.
std::string counted(std::string_view text) {
    return static_cast<char>(text.size()) + std::string(text);
}

std::string beginning(std::size_t kind) {
    return record(begin, words({0x0500, kind, 0x096C, 1993}));
}

/// What precedes the one sheet.
std::string workbook_part() {
    std::string part = beginning(0x0005) + record(code_page, words({1250})) +
                       record(book_window, words({0, 0, 16000, 9000, 0x38, 0, 0, 1, 600})) +
                       record(date_mode, words({0}));
    // Ten points, normal weight, the Central European character set.
    for (int count = 0; count < 5; ++count)
        part += record(font, words({200, 0, 0x7FFF, 400, 0, 0, 238}) + counted("Arial"));
    for (int count = 0; count < first_own_format; ++count)
        part += record(cell_format, words({0, 0, 0xFFF5, 0x20, 0x20C0, 0, 0, 0}));
    // Must keep the order of `Shown`, because `put_cell` computes the index of a format from it.
    for (const std::size_t format : own_number_formats) {
        part += record(cell_format, words({0, format, 1, format == 0 ? 0x20U : 0x420U, 0x20C0, 0, 0, 0}));
    }
    part += record(style, words({0x8000, 0xFF00}));

    // Holds the position in the stream at which the sheet begins, which is right after this
    // ending. The ending is therefore built twice: first with 0, only to learn its length of 21
    // bytes, which does not depend on the offset.
    const auto ending = [](std::size_t offset) {
        return record(sheet_place, words({offset, offset >> 16U, 0}) + counted("Export")) + record(end, "");
    };
    return part + ending(part.size() + ending(0).size());
}

// Collects the cell records in memory. The file can be put together only in `commit`, as the
// sheet's dimensions come before its cells and are known only after the last row.
class XlsWorksheet final : public Worksheet {
public:
    XlsWorksheet(const host::Files& files, std::string_view path)
        : Worksheet(files.full(path), {.rows = 16'384, .columns = 256, .text_length = 255}),
          file_(files, path) {}

    void commit() override {
        // By now `row()` is the number of rows added. Both upper bounds in the dimensions are one
        // past the last index.
        file_.append(compound_file("Book", workbook_part() + beginning(0x0010) +
                                               record(dimensions, words({0, row(), 0, columns_, 0})) +
                                               cells_ + record(sheet_window, words({0x06B6, 0, 0, 0, 0})) +
                                               record(end, "")));
        file_.commit();
    }

private:
    // The length written is that of the encoded bytes, not of `text`, which may take more bytes.
    void put_text(std::size_t column, const std::string& text) override {
        const std::string bytes = CodePage::windows().encode(text);
        put_cell(text_cell, column, Shown::number, words({bytes.size()}) + bytes);
    }
    void put_number(std::size_t column, double number, Shown shown) override {
        std::string bytes;
        // Going through the integer fixes the byte order in the file, whatever the machine's own
        // is.
        append_le<std::uint64_t>(bytes, std::bit_cast<std::uint64_t>(number));
        put_cell(number_cell, column, shown, bytes);
    }
    void put_flag(std::size_t column, bool flag) override {
        put_cell(flag_cell, column, Shown::number, words({flag ? 1U : 0U}));
    }

    void put_cell(Record kind, std::size_t column, Shown shown, const std::string& content) {
        cells_ += record(
            kind, words({row(), column, first_own_format + static_cast<std::size_t>(shown)}) + content);
        // Blank cells write no record and do not count: if the last filled cell is in column 3,
        // this is 4.
        columns_ = std::max(columns_, column + 1);
    }

    host::Replacement file_;
    std::string cells_;
    std::size_t columns_ = 0;
};

}  // namespace

std::unique_ptr<Worksheet> create_xls(const host::Files& files, std::string_view path) {
    return std::make_unique<XlsWorksheet>(files, path);
}

}  // namespace virmo::office
