#pragma once

#include <string_view>

#include "platform/report/definition.h"

namespace virmo::report {

/// Reads a definition from the text that the build makes definition files from (see `virmo_reports` in
/// compiler/CMakeLists.txt). Throws `syntax` with the number of the line.
///
/// A line is a keyword, its lengths in millimetres, options, and after " : " a text or an expression. A
/// value with blanks stands in `backquotes`, "\n" breaks a label's text, and "#" begins a comment line.
///
///     page left=15 landscape              paper=WxH columns=N column_width=W gap=W across
///     style face=Arial size=9             the look that all later items start from
///     variable name=n total=count : 1     initial=EXPRESSION reset=...
///     group_header 8 repeat : ucet        new_page restart_numbering
///       label 0 0 30 5 bold : Účet        x, y, width and height within the band
///       field 30 0 40 5 right picture=`999 999.99` total=sum reset=group1 : suma
///       line 0 7 180 0
///
/// Bands: title, page_header, column_header, group_header, detail, group_footer, column_footer, page_footer,
/// summary. Items: label, field, line, box, image, with the options face, size, bold, italic, underline,
/// right, centre, color=RRGGBB, fill=RRGGBB, pen=none|dotted|dashed|solid, pen_size, rounding,
/// fit=clip|scale|stretch, picture, when=CONDITION, stretch, float, bottom,
/// total=count|sum|average|lowest|highest, reset=report|page|column|group1... and
/// protect=geometry,sight,removal,properties,selection.
Definition parse_source(std::string_view source);

}  // namespace virmo::report
