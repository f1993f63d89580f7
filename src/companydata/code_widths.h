#pragma once

#include "companydata/old_tables.h"

namespace virmo::companydata {

/// The widths of a company's codes, which may be larger than its tables' definitions say.
struct CodeWidths {
    /// Stock card number. A caller that presets another value imposes it, and then no card width is measured.
    int npocmiestskl = 6;
    int npocmiestkp = 8;       ///< product class of a stock card
    int npocmiestobjcis = 20;  ///< order number of an item
    int npocmieststr = 3;      ///< cost centre
    int npocmiestpart = 4;     ///< partner
    int npocmiestkluc = 10;    ///< key of a stock movement
    int npocmiestzak = 10;     ///< job
    int npocmiestucet = 6;     ///< account
    int npm_en = 1;            ///< English name
    int npm_de = 1;            ///< German name
    int npm_it = 1;            ///< Italian name

    /// Those that a caller cannot preset.
    void reset();
};

/// Measures the widths in the old tables and gives them to the new ones in the current directory, with the
/// columns that are named after warehouses and guarantees. `modules` are the letters of the modules that take
/// part.
void carry_widths_over(runtime::Runtime& runtime, OldTables& old, CodeWidths& widths,
                       std::string_view modules);

}  // namespace virmo::companydata
