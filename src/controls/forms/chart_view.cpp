/*
 * Turns a Chart into Qt Charts objects and offers a menu for changing it. show_chart builds a new
 * QChart on each call: draw sets the title and legend, adds the series for the shape and then,
 * except for a pie, the axes. The menu leaves the chart shown as it is: a choice changes a copy
 * and passes it to on_change, and the drawing follows once the owner calls show_chart.
 */
#include "controls/forms/chart_view.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QContextMenuEvent>
#include <QGraphicsLayout>
#include <QHorizontalBarSeries>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QPieSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include "platform/gui/convert.h"
#include "platform/gui/menus.h"

namespace virmo::controls {
namespace {

using Shape = Chart::Shape;

constexpr std::pair<Shape, const char*> shape_names[] = {{Shape::columns, "Stĺpcový"},
                                                         {Shape::bars, "Pruhový"},
                                                         {Shape::lines, "Čiarový"},
                                                         {Shape::pie, "Koláčový"}};

/// Qt Charts reads every text as markup.
QString plain(std::string_view text) {
    return gui::to_qt(text).toHtmlEscaped();
}

/// The axis drops an empty label and a repeated one, which would shift the rest off their values.
QAbstractAxis* label_axis(const ChartData& data) {
    auto* axis = new QBarCategoryAxis;
    QHash<QString, int> uses;
    QStringList labels;
    for (const std::string& label : data.labels) {
        const QString shown = plain(label);
        // The count goes into a markup comment, which is not displayed: two labels "A" carry the
        // hidden numbers 1 and 2, and an empty label is no longer empty.
        labels << shown + QString("<!--%1-->").arg(++uses[shown]);
    }
    axis->append(labels);
    axis->setGridLineVisible(false);
    return axis;
}

QAbstractAxis* value_axis(const ChartData& data) {
    // These starting values keep zero in the range and the span above nothing: values of 3 to 7
    // give 0 to 7, values of -5 to -2 give -5 to 1.
    double lowest = 0;
    double highest = 1;
    for (const ChartData::Series& series : data.series) {
        for (const double value : series.values) {
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
    }
    auto* axis = new QValueAxis;
    axis->setRange(lowest, highest);
    axis->applyNiceNumbers();
    // Tested after applyNiceNumbers, which may change the limits and the tick count. With 5 ticks
    // a span of 2 has steps of 0.5 and needs a decimal; a span of 8 has steps of 2.
    axis->setLabelFormat(axis->max() - axis->min() < axis->tickCount() - 1 ? "%.1f" : "%.0f");
    return axis;
}

void add_axes(QChart& drawing, const ChartData& data, bool lying) {
    for (QAbstractAxis* axis : {label_axis(data), value_axis(data)}) {
        // The label axis comes first, while the chart has no axes: it goes to the bottom, or to
        // the left for lying bars, and the value axis takes the other side. The series must be in
        // the chart by now, or they would not be attached.
        const bool along_bottom = drawing.axes().isEmpty() != lying;
        axis->setTruncateLabels(false);
        drawing.addAxis(axis, along_bottom ? Qt::AlignBottom : Qt::AlignLeft);
        for (QAbstractSeries* series : drawing.series()) series->attachAxis(axis);
    }
}

void add_bars(QChart& drawing, const ChartData& data, QAbstractBarSeries* bars) {
    for (const ChartData::Series& series : data.series) {
        auto* set = new QBarSet(plain(series.name));
        set->append(QList<qreal>(series.values.begin(), series.values.end()));
        bars->append(set);
    }
    drawing.addSeries(bars);
}

void add_lines(QChart& drawing, const ChartData& data) {
    for (const ChartData::Series& series : data.series) {
        auto* line = new QLineSeries;
        line->setName(plain(series.name));
        line->setPointsVisible();
        // The count so far is the x position: 0, 1, 2, which are the places of the categories on
        // the label axis.
        for (const double value : series.values) line->append(line->count(), value);
        drawing.addSeries(line);
    }
}

/// Of the first series.
void add_pie(QChart& drawing, const ChartData& data) {
    auto* pie = new QPieSeries;
    for (std::size_t i = 0; i < data.labels.size(); ++i) {
        // A slice shows size only, so -30 counts as 30. The first series must have a value for
        // each label.
        pie->append(plain(data.labels[i]), std::abs(data.series.front().values[i]));
    }
    pie->setLabelsVisible();
    drawing.addSeries(pie);
}

void draw(QChart& drawing, const Chart& chart) {
    drawing.setTitle(chart.has_title ? plain(chart.title) : QString());
    drawing.legend()->setVisible(chart.has_legend);
    drawing.legend()->setAlignment(Qt::AlignBottom);

    const ChartData data(chart.data);
    // add_pie relies on this exit, for it takes the first series unasked.
    if (data.series.empty()) return;
    switch (chart.shape()) {
        case Shape::columns: add_bars(drawing, data, new QBarSeries); break;
        case Shape::bars: add_bars(drawing, data, new QHorizontalBarSeries); break;
        case Shape::lines: add_lines(drawing, data); break;
        case Shape::pie: return add_pie(drawing, data);
    }
    add_axes(drawing, data, chart.shape() == Shape::bars);
}

}  // namespace

ChartView::ChartView(QWidget& parent, const host::Files& files)
    : QWidget(&parent), files_(files), view_(new QChartView) {
    view_->setRenderHint(QPainter::Antialiasing);
    // Leaves the right click to the parent widget, so that contextMenuEvent here gets it.
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(view_);
}

const QChart& ChartView::drawing() const {
    return *view_->chart();
}

void ChartView::show_chart(std::optional<Chart> chart) {
    chart_ = std::move(chart);
    auto* drawing = new QChart;
    drawing->layout()->setContentsMargins(0, 0, 0, 0);
    drawing->setBackgroundRoundness(0);
    if (chart_) draw(*drawing, *chart_);

    // setChart hands the old chart back to the caller; it is deleted at the end of this method,
    // after the view has let go of it.
    const std::unique_ptr<QChart> previous(view_->chart());
    view_->setChart(drawing);
}

void ChartView::contextMenuEvent(QContextMenuEvent* event) {
    if (!chart_ || !on_change) return;

    runtime::Menu bars;
    std::vector<int> marked;
    const auto offer = [&](const char* caption, bool holds, const std::function<void(Chart&)>& change) {
        // The position is noted before the entry is added. The blank entry counts too: the shapes
        // are 0 to 3, the blank is 4, the legend 5 and the title 6, and the menu's actions must
        // keep these places.
        if (holds) marked.push_back(static_cast<int>(bars.size()));
        bars.push_back({caption, [this, change, chart = *chart_]() mutable {
                            change(chart);
                            on_change(chart);
                        }});
    };
    for (const auto& [shape, name] : shape_names) {
        offer(name, chart_->shape() == shape, [shape = shape](Chart& chart) { chart.set_shape(shape); });
    }
    bars.emplace_back();
    offer("Legenda", chart_->has_legend, [](Chart& chart) { chart.has_legend = !chart.has_legend; });
    offer("Nadpis", chart_->has_title, [](Chart& chart) { chart.has_title = !chart.has_title; });

    const QMenu* menu = gui::pop_up(*this, event->globalPos(), bars, files_);
    for (const int position : marked) {
        menu->actions().at(position)->setCheckable(true);
        menu->actions().at(position)->setChecked(true);
    }
}

}  // namespace virmo::controls
