#pragma once

#include <span>

#include "platform/base/text.h"
#include "platform/host/files.h"
#include "support/process.h"

/// What other programs make of our FDF files.
namespace virmo::test {

/// The text on the page once pdftk has filled the form. The form's font decides which letters those are.
inline std::string filled_page(const host::Files& files, std::string_view pdf, std::string_view fdf) {
    const std::string flat = files.native("flat.pdf");
    output_of({"pdftk", files.native(pdf), "fill_form", files.native(fdf), "output", flat, "flatten"});
    return output_of({"pdftotext", "-layout", flat, "-"});
}

/// The boxes of that page that have a value, as "name=value".
inline std::vector<std::string> filled_boxes(const host::Files& files, std::string_view pdf,
                                             std::string_view fdf) {
    std::vector<std::string> boxes;
    const std::vector<std::string> lines = text::list_items(filled_page(files, pdf, fdf), "\n");
    for (const std::string& line : std::span(lines).subspan(1)) {
        const std::size_t gap = line.find(' ');
        if (gap != std::string::npos)
            boxes.push_back(line.substr(0, gap) + '=' + text::trim(line.substr(gap)));
    }
    return boxes;
}

}  // namespace virmo::test
