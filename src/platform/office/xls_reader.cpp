/*
 * Reads the first sheet of an .xls file through FreeXL into rows of values. Every row gets as many
 * values as the sheet has columns, and any failure of the library ends the reading with an
 * `Error`.
 */
#include <freexl.h>

#include "platform/base/formats.h"
#include "platform/office/worksheet.h"

namespace virmo::office {
namespace {

Value value_of(const FreeXL_CellValue& cell) {
    // FreeXL hands dates over as text. This is a lambda because `text_value` may be read only for
    // such cells; others use another member of the union.
    const auto time = [&] { return Formats().parse_date_time(std::string("^") + cell.value.text_value); };
    switch (cell.type) {
        case FREEXL_CELL_NULL: return {};
        case FREEXL_CELL_INT: return cell.value.int_value;
        case FREEXL_CELL_DOUBLE: return Decimal::from_double(cell.value.double_value);
        case FREEXL_CELL_DATE: return time().date();
        case FREEXL_CELL_DATETIME: return time();
        default: return cell.value.text_value == nullptr ? Value() : Value(cell.value.text_value);
    }
}

}  // namespace

std::vector<std::vector<Value>> read_xls(const host::Files& files, std::string_view path) {
    const std::string name = files.open(path)->name();
    const auto check = [&](int result) {
        // FreeXL's error codes are negative, so the message shows them without the sign.
        if (result != FREEXL_OK)
            fail(Errc::damaged_file, "{} is not a worksheet that can be read (reason {})", name, -result);
    };
    const void* book = nullptr;
    // Closes the workbook on every way out, also when `check` throws halfway.
    const Finally close([&] { freexl_close(book); });
    check(freexl_open(files.native(path).c_str(), &book));
    unsigned protection = 0;
    check(freexl_get_info(book, FREEXL_BIFF_PASSWORD, &protection));
    // Asked before the sheet is selected, so that a protected file is reported as such and not as
    // damaged.
    if (protection == FREEXL_BIFF_OBFUSCATED)
        fail(Errc::access_denied, "{} is protected by a password", name);
    check(freexl_select_active_worksheet(book, 0));

    unsigned rows = 0;
    unsigned short columns = 0;
    check(freexl_worksheet_dimensions(book, &rows, &columns));
    std::vector<std::vector<Value>> sheet(rows);
    for (unsigned row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell{};
            check(freexl_get_cell_value(book, row, column, &cell));
            sheet[row].push_back(value_of(cell));
        }
    }
    return sheet;
}

}  // namespace virmo::office
