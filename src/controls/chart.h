#pragma once

#include "platform/base/formats.h"
#include "platform/db/cursor.h"

namespace virmo::controls {

/// A chart as a general field stores it: its data and its look. The 3-D settings are kept, though every chart
/// is drawn flat.
struct Chart {
    enum class Shape { columns, bars, lines, pie };

    static constexpr int default_charttype = 54;  ///< clustered columns in 3-D
    static constexpr int default_type = -4100;    ///< 3-D columns

    std::string data;                   ///< as `chart_data_text` makes it
    int charttype = default_charttype;  ///< in the suite's numbering of chart types
    int type = default_type;            ///< in the older numbering of kinds
    int elevation = 15;
    int rotation = 20;
    int barshape = 0;  ///< shape of the bars in 3-D, kept but not drawn
    int gapdepth = 0;  ///< depth of the gap between series in 3-D, kept but not drawn
    bool has_title = false;
    bool has_legend = true;
    std::string title;

    /// By the chart type; by the older kind while the chart type is the default one or unknown.
    Shape shape() const;
    void set_shape(Shape shape);

    Bytes encode() const;
    /// Nothing for an empty or damaged field, or one that holds another program's object.
    static std::optional<Chart> decode(const Bytes& stored);

    friend bool operator==(const Chart&, const Chart&) = default;
};

/// The rows of a cursor as lines of cells, each cell ended by a tab, under a line that names the series. The
/// first field gives the labels. A single series is named `footer`, several by their fields.
std::string chart_data_text(const db::Cursor& rows, const Formats& formats, std::string_view footer);

/// What such a text says. A cell that is no number counts as 0.
struct ChartData {
    struct Series {
        std::string name;
        std::vector<double> values;
    };

    explicit ChartData(std::string_view text);

    std::vector<std::string> labels;
    std::vector<Series> series;
};

}  // namespace virmo::controls
