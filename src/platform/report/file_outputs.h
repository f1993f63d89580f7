#pragma once

#include "platform/host/files.h"
#include "platform/report/output.h"

// Outputs that make a file. Each throws at once when the file cannot be made, and an older file of that name
// stays as it is until the output is finished.
namespace virmo::report {

/// With embedded fonts and searchable text. The pages may differ in size.
std::unique_ptr<Output> pdf_output(const host::Files& files, std::string_view path,
                                   std::string_view title = {});

std::unique_ptr<Output> xps_output(const host::Files& files, std::string_view path);

/// The characters that a sheet of a text printer holds.
struct TextGrid {
    int columns = 100;
    int rows = 82;
};

/// Plain text in code page 1250 with CR LF line ends. Every page begins a sheet. Texts that meet on the grid
/// move aside, so none is lost; of the graphics only horizontal lines appear.
std::unique_ptr<Output> text_output(const host::Files& files, std::string_view path, TextGrid grid = {});

}  // namespace virmo::report
