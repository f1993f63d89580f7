#pragma once

#include <QWidget>

#include "controls/chart.h"
#include "platform/host/files.h"

class QChart;
class QChartView;

namespace virmo::controls {

/// Draws a chart. Its shortcut menu lets the user change the shape, the legend and the title.
class ChartView : public QWidget {
public:
    ChartView(QWidget& parent, const host::Files& files);

    /// Gets the chart as the user wants it; showing it is the owner's.
    std::function<void(const Chart&)> on_change;

    /// Nothing leaves the area empty.
    void show_chart(std::optional<Chart> chart);
    const QChart& drawing() const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    const host::Files& files_;
    QChartView* view_;
    std::optional<Chart> chart_;
};

}  // namespace virmo::controls
