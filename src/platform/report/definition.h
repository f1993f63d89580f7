#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/report/printer_settings.h"
#include "platform/report/style.h"

// What a report or a sheet of labels looks like. The numbers of the enumerations are the codes of
// definition files.
namespace virmo::report {

/// The row that something was read from. It goes back into the file with only the edited columns changed.
struct StoredRow;
using Origin = std::shared_ptr<const StoredRow>;

/// A value gathered over the printed rows.
struct Total {
    enum class Kind { none, count, sum, average, lowest, highest };

    static constexpr int per_report = 1, per_page = 2, per_column = 3;
    /// The outermost group is number 1.
    static constexpr int per_group(int number) { return 5 + number; }

    Kind kind = Kind::none;
    int reset = per_report;  ///< when it starts anew
};

/// What the designer must not do to an item or a band: a sum of these.
namespace protect {
constexpr int geometry = 1, sight = 2, removal = 4, properties = 8, selection = 64;
}

/// Something that a band prints.
struct Item {
    enum class Kind { label = 5, line = 6, box = 7, field = 8, image = 17 };
    /// What becomes of the item when a field of its band stretches.
    enum class Anchor {
        top,       ///< it stays
        floating,  ///< it keeps its distance from the fields above it
        bottom,    ///< it keeps its distance from the bottom of the band
    };

    Kind kind = Kind::label;
    Rect box;  ///< within the band; a line runs along the longer side
    /// A label's text, a field's expression, or an expression that gives an image or the name of its file.
    std::string content;
    std::string picture;     ///< how a field shows its value, such as "999 999.99"
    std::string print_when;  ///< a condition; empty for always
    Style style;
    Anchor anchor = Anchor::top;
    bool stretch = false;  ///< a field grows with its text, a line or box with its band
    Total total;
    int protection = 0;
    Origin origin;
};

struct Band {
    enum class Kind {
        title,
        page_header,
        column_header,
        group_header,
        detail,
        group_footer,
        column_footer,
        page_footer,
        summary,
        detail_header,
        detail_footer,
    };

    Kind kind = Kind::detail;
    Length height = 0;
    /// Of a group header: a new group begins where the value of this expression changes.
    std::string group_key;
    bool new_page = false;           ///< a group or the summary begins a page; the title has one of its own
    bool restart_numbering = false;  ///< a group begins page 1
    bool repeat = false;             ///< a group header is printed again on every page
    std::vector<Item> items;         ///< later ones cover earlier ones
    int protection = 0;
    Origin origin;
};

/// A name that the report's expressions can use. It is computed for each row, before the detail band.
struct Variable {
    std::string name;
    std::string expression;
    std::string initial = "0";  ///< an expression
    Total total;
    Origin origin;
};

struct Definition {
    PrinterSettings printer;  ///< gives the paper
    Length left_margin = 0;
    /// Positions count from the edge of the paper, not from where printers begin to print.
    bool whole_page = true;

    int columns = 1;
    Length column_width = 0;  ///< 0: the columns share the page
    Length column_gap = 0;
    bool across = false;  ///< rows fill the page from left to right, as labels do, not column by column

    /// From top to bottom: group headers from the outermost in, their footers from the innermost out.
    std::vector<Band> bands;
    std::vector<Variable> variables;

    Origin origin;
    /// Rows that mean nothing to the engine.
    std::vector<Origin> other_rows;
};

}  // namespace virmo::report
