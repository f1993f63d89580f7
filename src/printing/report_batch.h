#pragma once

#include "platform/runtime/runtime.h"

/// Statutory forms that are printed into one PDF from reports, one to a page of the form. The reports and the
/// data tables are named `calias`, "_" and a number. Both operations give the number of pages; with none they
/// write no file, and a failure leaves an older file as it was.
namespace virmo::printing {

/// Prints the pages that the field map lists, each over the data table that the map gives for it. A page
/// whose table is not open is left out.
int print_mapped_pages(runtime::Runtime& runtime, std::string_view calias, std::string_view transtable,
                       std::string_view target);

/// Prints the pages from 1 to `pages` for each row of the first data table, which it then closes.
int print_pages_by_row(runtime::Runtime& runtime, std::string_view calias, int pages,
                       std::string_view target);

}  // namespace virmo::printing
