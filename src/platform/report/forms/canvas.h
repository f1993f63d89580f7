#pragma once

#include <QWidget>
#include <functional>

#include "platform/report/definition.h"
#include "platform/report/painter.h"

namespace virmo::report {

/// The designer's drawing of a definition, with a bar under each band. Dragging moves an item, also into
/// another band; dragging its lower right corner resizes it; dragging a bar resizes the band. The arrow keys
/// move the selected item, and with Shift resize it. A click beside the items selects their band.
class Canvas final : public QWidget {
public:
    explicit Canvas(Definition definition);

    const Definition& definition() const { return definition_; }
    /// Where a place in a band is shown.
    QPoint position_of(std::size_t band, Length x, Length y) const;

    /// The next click makes such an item.
    void place_next(Item::Kind kind);
    /// The selected item's properties, or when no item is selected its band's; those of a group's footer are
    /// its header's.
    void edit_selected();
    void remove_selected();

    /// Adds a band of a kind that a report has at most one of, or selects the one there is.
    void add_band(Band::Kind kind);
    /// Asks for the key of a new group, which comes inside the others.
    void add_group();
    /// Removes the selected band with the other band of its group, and asks first when they hold items.
    void remove_selected_band();

    std::function<void()> on_change;

private:
    enum class Drag { none, move, resize, band };

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    void paint_bar(QPainter& painter, std::size_t band) const;
    QString band_name(std::size_t band) const;
    void paint_item(QPainter& painter, const Item& item);

    /// Places are in `Length`s from the top left corner of the first band.
    QPointF place_of(const QMouseEvent& event) const;
    Length top_of(std::size_t band) const;
    std::size_t band_at(Length y) const;

    /// The selected item; null when there is none or it is protected against that.
    Item* selected(int protection = 0);
    void select_at(QPointF place);
    void select_band(std::size_t band);
    void add_item(Item::Kind kind, QPointF place);
    void adjust(Item& item, Drag drag, const Rect& from, QPointF by);
    void resize_band(Length height);
    void settle_selected();
    void changed();
    void fit_size();

    Definition definition_;
    Length left_;
    MarkPainter marks_;

    std::size_t band_ = 0;
    std::optional<std::size_t> item_;
    std::optional<Item::Kind> tool_;

    Drag drag_ = Drag::none;
    QPointF drag_start_;
    Rect dragged_from_;
};

}  // namespace virmo::report
