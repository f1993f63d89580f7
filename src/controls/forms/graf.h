#pragma once

#include "controls/forms/chart_view.h"
#include "frame/o_rwpropini.h"
#include "platform/gui/form.h"

namespace virmo::controls {

/// The chart of a data cursor, which is made as the current row of the table `grafy` says. The charts live in
/// the cursor `graf`, a row for each one built or loaded, and go from there into the user's own table.
///
/// A form holds it as a member, opens `grafy`, sets `czdrojdaba`, and calls `init` and then `nastavgraf`.
class graf : public QWidget {
public:
    explicit graf(gui::Form& form);
    /// Stores the charts when `lulozitgraf` is set, and closes the cursor `graf` and the data cursor.
    ~graf() override;

    std::string czdrojdaba;   ///< alias of the data cursor, and the key of the stored chart
    std::string whereclause;  ///< the host's condition for the data definition
    std::string cpatagraf;    ///< footer text, which names a single series
    std::string ctitlegraf;   ///< title text

    int charttype = Chart::default_charttype;  ///< chart type
    int type = Chart::default_type;            ///< its kind in the older numbering
    int elevation = 15;                        ///< in degrees, in 3-D
    int rotation = 20;                         ///< likewise
    int barshape = 0;                          ///< 0 is a box
    int gapdepth = 0;                          ///< between the series in 3-D
    int perspective = 30;                      ///< only read from the settings file
    int displayblanksas = 1;                   ///< likewise

    bool llegenda = false;      ///< the legend is shown
    bool ltitlegrafu = false;   ///< the title is shown
    bool lpatagrafu = false;    ///< the definition's footer flag
    bool lulozitgraf = false;   ///< the charts are stored at the end
    bool cijeuzvytvor = false;  ///< a stored chart was loaded
    bool ldataok = false;       ///< the last preparation left the data cursor open

    ChartView olegraf;           ///< shows the current row of `graf`
    frame::o_rwpropini o_rwini;  ///< the settings file "grafy.ini"

    /// The start-up. With `build` it loads or builds the chart, and gives false when there is none.
    bool init(bool build = false);
    /// Builds the chart, or hands a loaded one the new data. False only without `czdrojdaba`.
    bool vytvorgraf();
    /// Makes the data cursor by the definition's program or SELECT statement.
    void pripravdata();
    /// Takes the definition's look into the properties.
    void nastavdefault();
    /// Gives the chart the look of the properties.
    void nastavgraf();
    /// Loads the user's stored chart. False when the user has no table of charts.
    bool nacitajgraf();
    /// Stores the current chart under `czdrojdaba`.
    void zapisgraf();
    /// Stores all charts.
    void zapisparam();
    /// Reads the look from the section `czdrojdaba` of the settings file.
    void nacitajzini();

    QSize sizeHint() const override { return {480, 300}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    /// The cursor `graf`, made when it is not open.
    db::Cursor& charts();
    std::optional<Chart> current_chart() const;
    void put(const Chart& chart);
    void run_statement(std::string statement);
    void run_program(const std::string& name);

    runtime::Runtime& runtime_;
    db::Session& session_;
};

}  // namespace virmo::controls
