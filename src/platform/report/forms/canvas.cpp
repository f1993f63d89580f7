/*
 * Shows a definition's bands one below another, each with a bar under it, and edits them by
 * pointer, arrow keys and dialogs. Places are kept in lengths and become pixels only for painting
 * and sizing. The selection is the pair `band_` and `item_`; without an item the band itself is
 * selected. A press chooses what a drag does, moves apply it through `adjust` or `resize_band`,
 * and the release lets `settle_selected` find the item's final band. Edits end in `changed`, which
 * resizes, repaints and notifies.
 */
#include "platform/report/forms/canvas.h"

#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <cmath>

#include "platform/base/text.h"
#include "platform/report/bands.h"
#include "platform/report/forms/item_dialog.h"
#include "platform/report/sheet.h"

namespace virmo::report {
namespace {

// An inch of paper takes 120 pixels.
constexpr double pixels_per_length = 120 / inch;
constexpr Length bar_height = 4.5 * millimetre;
constexpr Length grid = millimetre / 2;
/// How near the pointer must come to a thin line or a corner.
constexpr Length reach = millimetre;
constexpr Length new_band_height = 10 * millimetre;

/// In the order of `Band::Kind`.
const QStringList band_names = {"Titul",  "Hlavička strany",  "Hlavička stĺpca", "Hlavička skupiny",
                                "Riadok", "Päta skupiny",     "Päta stĺpca",     "Päta strany",
                                "Záver",  "Hlavička riadkov", "Päta riadkov"};

// Rounds to the nearest half millimetre: 1.3 mm becomes 1.5 mm.
Length snapped(Length length) {
    return std::round(length / grid) * grid;
}

bool is_shape(Item::Kind kind) {
    return kind == Item::Kind::line || kind == Item::Kind::box;
}

// A square of 2 mm centred on the lower right corner, so half of its width and height juts out of
// the item.
QRectF corner_of(const Item& item) {
    return {item.box.right() - reach, item.box.bottom() - reach, 2 * reach, 2 * reach};
}

Length lowest_edge(const Band& band) {
    Length lowest = 0;
    for (const Item& item : band.items) lowest = std::max(lowest, item.box.bottom());
    return lowest;
}

}  // namespace

// The margin is computed from the member, since the parameter has been moved from by then.
Canvas::Canvas(Definition definition)
    : definition_(std::move(definition)), left_(Geometry(definition_).left) {
    setFocusPolicy(Qt::StrongFocus);
    fit_size();
}

// Places.

Length Canvas::top_of(std::size_t band) const {
    // The number of bands is a valid argument too and gives the height of the whole canvas. With
    // bands of 10 and 20 mm the tops are 0 and 14.5 mm, and the end is at 39 mm.
    Length top = 0;
    for (std::size_t above = 0; above < band; ++above) top += definition_.bands[above].height + bar_height;
    return top;
}

std::size_t Canvas::band_at(Length y) const {
    // A bar counts to the band above it. Places above the first band or below the last give the
    // nearest one.
    std::size_t band = 0;
    while (band + 1 < definition_.bands.size() && top_of(band + 1) <= y) ++band;
    return band;
}

QPoint Canvas::position_of(std::size_t band, Length x, Length y) const {
    return (QPointF(left_ + x, top_of(band) + y) * pixels_per_length).toPoint();
}

// Only x is made relative to the margin; y still counts from the top of the canvas, not of a band.
QPointF Canvas::place_of(const QMouseEvent& event) const {
    return event.position() / pixels_per_length - QPointF(left_, 0);
}

void Canvas::fit_size() {
    const QSizeF size(definition_.printer.paper().width, top_of(definition_.bands.size()));
    // Qt allows no widget larger than this, so a very long definition is cut off there.
    setFixedSize((size * pixels_per_length).toSize().boundedTo({QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}));
}

// Painting.

void Canvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // Bars are painted in pixels and so must come before the painter is scaled to lengths.
    for (std::size_t band = 0; band < definition_.bands.size(); ++band) paint_bar(painter, band);

    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixels_per_length, pixels_per_length);
    for (std::size_t band = 0; band < definition_.bands.size(); ++band) {
        // Without the restore at the end of the round, the shifts of the bands would add up.
        painter.save();
        painter.translate(left_, top_of(band));
        for (const Item& item : definition_.bands[band].items) {
            if ((item.protection & protect::sight) == 0) paint_item(painter, item);
        }
        if (const Item* item = band == band_ ? selected() : nullptr) {
            painter.setPen(QPen(palette().highlight(), grid / 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(qt_rect(item->box));
            if (selected(protect::geometry) != nullptr)
                painter.fillRect(corner_of(*item), palette().highlight());
        }
        painter.restore();
    }
}

void Canvas::paint_bar(QPainter& painter, std::size_t index) const {
    const Band& band = definition_.bands[index];
    // Both edges come from `position_of`, so rounding leaves neither a gap nor an overlap between
    // a bar and the next band.
    const QRect bar(QPoint(0, position_of(index, 0, band.height).y()),
                    QPoint(width(), position_of(index + 1, 0, 0).y() - 1));
    const bool chosen = index == band_ && !item_;

    painter.fillRect(bar, chosen ? palette().highlight() : palette().midlight());
    painter.setPen(chosen ? palette().highlightedText().color() : Qt::black);
    painter.drawText(bar, Qt::AlignVCenter, "  ▲ " + band_name(index));
}

/// A group's footer shows the key of its header, so that one sees which belong together.
QString Canvas::band_name(std::size_t index) const {
    QString name = band_names.value(static_cast<int>(definition_.bands[index].kind));
    if (const auto group = group_of(definition_, index)) {
        const Band& header = definition_.bands[group->header];
        if (header.kind == Band::Kind::group_header) name += ": " + printable(header.group_key);
    }
    return name;
}

void Canvas::paint_item(QPainter& painter, const Item& item) {
    const auto style = std::make_shared<const Style>(item.style);
    if (is_shape(item.kind)) return marks_.draw(painter, shape_mark(item.kind, item.box, style));

    Mark line{Mark::Kind::text, item.box, {}, style};
    painter.save();
    if (item.kind != Item::Kind::label) {
        // Width 0 makes a pen of one pixel whatever the scale.
        painter.setPen(QPen(Qt::gray, 0, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(qt_rect(item.box));
    }
    Typeface& typeface = marks_.typeface(style->font);
    line.box.height = typeface.line_height();
    for (std::string& text : text::lines(item.content)) {
        // Expressions are cut at the item's width, while a label's text is shown whole even where
        // it runs out of its box.
        if (item.kind != Item::Kind::label) text.resize(typeface.fitting(text, item.box.width));
        line.content = std::move(text);
        marks_.draw(painter, line);
        line.box.y += line.box.height;
    }
    painter.restore();
}

// The pointer and the keys.

void Canvas::mousePressEvent(QMouseEvent* event) {
    const QPointF place = drag_start_ = place_of(*event);
    drag_ = Drag::none;
    // The tool is cleared before the item is added, so cancelling its dialog does not leave the
    // tool active for the next press.
    if (tool_) return add_item(*std::exchange(tool_, std::nullopt), place);

    // Tested before anything new is selected: the corner juts out of its item and may lie over
    // another one, which would otherwise take the press.
    if (selected() != nullptr && corner_of(*selected()).contains(place - QPointF(0, top_of(band_)))) {
        drag_ = Drag::resize;
    } else {
        select_at(place);
        // `select_at` has just set `band_`, so this looks at the bar of the band under the
        // pointer.
        const bool on_bar = place.y() >= top_of(band_ + 1) - bar_height;
        drag_ = item_ ? Drag::move : on_bar ? Drag::band : Drag::none;
    }
    // For a band only the height matters.
    dragged_from_ = item_ ? selected()->box : Rect{.height = definition_.bands[band_].height};
    update();
}

void Canvas::mouseMoveEvent(QMouseEvent* event) {
    // Measured from the press, not from the last move, so that snapping errors do not add up
    // during a drag.
    const QPointF way = place_of(*event) - drag_start_;
    if (drag_ == Drag::band) return resize_band(dragged_from_.height + snapped(way.y()));
    if (Item* item = selected(protect::geometry); item != nullptr && drag_ != Drag::none) {
        adjust(*item, drag_, dragged_from_, {snapped(way.x()), snapped(way.y())});
    }
}

void Canvas::mouseReleaseEvent(QMouseEvent*) {
    const bool dragged = std::exchange(drag_, Drag::none) != Drag::none;
    // While it is dragged, an item stays in its old band even when it lies outside; it changes
    // bands only here. A plain click moves nothing and reports no change.
    if (dragged && selected() != nullptr && selected()->box != dragged_from_) settle_selected();
}

void Canvas::mouseDoubleClickEvent(QMouseEvent*) {
    edit_selected();
}

void Canvas::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Each part is -1, 0 or 1. Keys other than the arrows give a null step and go on to the base
    // class.
    const QPointF step((key == Qt::Key_Right) - (key == Qt::Key_Left),
                       (key == Qt::Key_Down) - (key == Qt::Key_Up));
    Item* item = selected(protect::geometry);
    if (step.isNull() || item == nullptr) return QWidget::keyPressEvent(event);

    adjust(*item, event->modifiers().testFlag(Qt::ShiftModifier) ? Drag::resize : Drag::move, item->box,
           step * grid);
    settle_selected();
}

// Editing.

Item* Canvas::selected(int protection) {
    // Null when no item is selected or when the item has at least one of the given protections.
    // The pointer goes stale as soon as items are added to or erased from the band.
    Item* item = item_ ? &definition_.bands[band_].items[*item_] : nullptr;
    return item != nullptr && (item->protection & protection) == 0 ? item : nullptr;
}

/// Takes the smallest item there, so that a frame does not hide what it surrounds.
void Canvas::select_at(QPointF place) {
    band_ = band_at(place.y());
    item_.reset();
    const std::vector<Item>& items = definition_.bands[band_].items;
    const auto area = [&](std::size_t index) { return items[index].box.width * items[index].box.height; };
    for (std::size_t index = 0; index < items.size(); ++index) {
        // A line may have no height or width, so it could hardly be hit without a margin.
        const Length margin = items[index].kind == Item::Kind::line ? reach : 0;
        const QRectF box = qt_rect(items[index].box).adjusted(-margin, -margin, margin, margin);
        const bool selectable = (items[index].protection & (protect::sight | protect::selection)) == 0;
        // At equal areas the later item wins, since it covers the earlier one.
        if (selectable && box.translated(0, top_of(band_)).contains(place) &&
            (!item_ || area(index) <= area(*item_))) {
            item_ = index;
        }
    }
}

void Canvas::select_band(std::size_t band) {
    band_ = band;
    item_.reset();
}

void Canvas::place_next(Item::Kind kind) {
    tool_ = kind;
    setCursor(Qt::CrossCursor);
}

void Canvas::add_item(Item::Kind kind, QPointF place) {
    unsetCursor();
    const std::size_t band = band_at(place.y());
    const Length height = kind == Item::Kind::line ? 0 : kind == Item::Kind::image ? 20 : 5;
    Item item{kind,
              {snapped(std::max(place.x(), 0.0)), snapped(place.y() - top_of(band)), 30 * millimetre,
               height * millimetre}};
    // Lines and boxes have nothing to ask for. For the others a cancelled dialog leaves the
    // definition untouched.
    if (!is_shape(kind) && !edit_item(item, this)) return;

    band_ = band;
    // The size before the insertion is the index of the new item.
    item_ = definition_.bands[band].items.size();
    definition_.bands[band].items.push_back(std::move(item));
    settle_selected();
}

void Canvas::edit_selected() {
    if (item_) {
        Item* item = selected(protect::properties);
        if (item != nullptr && edit_item(*item, this)) changed();
        // With a protected item selected nothing opens, not even the band's dialog.
        return;
    }
    const auto group = group_of(definition_, band_);
    // A group is edited through its header, even when its footer is selected.
    Band& band = definition_.bands[group ? group->header : band_];
    if ((band.protection & protect::properties) == 0 && edit_band(band, this)) changed();
}

void Canvas::remove_selected() {
    if (selected(protect::removal) == nullptr) return;
    std::vector<Item>& items = definition_.bands[band_].items;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(*item_));
    // The old index would now mean the next item, or none.
    item_.reset();
    changed();
}

void Canvas::add_band(Band::Kind kind) {
    select_band(report::add_band(definition_, {.kind = kind, .height = new_band_height}));
    changed();
}

void Canvas::add_group() {
    Band header{.kind = Band::Kind::group_header, .height = new_band_height};
    if (!edit_band(header, this)) return;
    select_band(report::add_group(definition_, std::move(header)));
    changed();
}

void Canvas::remove_selected_band() {
    if (!is_removable(definition_, band_)) return;
    // Collected before the removal, while these indexes still match the bands; the question needs
    // their names as well.
    const std::vector<std::size_t> removed = removed_with(definition_, band_);
    const bool holds_items = std::ranges::any_of(
        removed, [&](std::size_t band) { return !definition_.bands[band].items.empty(); });
    if (holds_items) {
        QStringList names;
        for (const std::size_t band : removed) names += "„" + band_name(band) + "“";
        const QString question = removed.size() > 1 ? "Odstrániť pásy %1 spolu s ich objektmi ?"
                                                    : "Odstrániť pás %1 spolu s jeho objektmi ?";
        QMessageBox box(QMessageBox::Question, "Návrh zostavy", question.arg(names.join(" a ")), {}, this);
        box.addButton(QMessageBox::Yes)->setText("Áno");
        // No is the default, so pressing Enter keeps the bands.
        box.setDefaultButton(box.addButton(QMessageBox::No));
        box.defaultButton()->setText("Nie");
        if (box.exec() != QMessageBox::Yes) return;
    }
    remove_band(definition_, band_);
    // Selects what moved up into the gap, or the last band: after removing band 4 of 0 to 4,
    // min(4, 3) selects band 3.
    select_band(std::min(removed.front(), definition_.bands.size() - 1));
    changed();
}

void Canvas::adjust(Item& item, Drag drag, const Rect& from, QPointF by) {
    // `from` may be the item's own box, as with the arrow keys, so the result is built in a copy
    // and stored last.
    Rect box = from;
    if (drag == Drag::move) {
        // An item stops at the left margin, but one that already lies left of it, say at -3, may
        // stay there and only not go farther. The vertical place is left to `settle_selected`.
        box.x = std::max(from.x + by.x(), std::min(from.x, 0.0));
        box.y += by.y();
    } else {
        const Length least = item.kind == Item::Kind::line ? 0 : millimetre;
        box.width = std::max(from.width + by.x(), least);
        box.height = std::max(from.height + by.y(), least);
    }
    if (std::exchange(item.box, box) != box) changed();
}

void Canvas::resize_band(Length height) {
    Band& band = definition_.bands[band_];
    if ((band.protection & protect::geometry) != 0) return;
    // A band does not shrink past its lowest item: at 20 mm with an item ending at 15 mm, it stops
    // at 15. If an item already sticks out to 25 mm, the band keeps at least its 20.
    height = std::max(height, std::min(lowest_edge(band), band.height));
    if (std::exchange(band.height, height) != height) changed();
}

/// Gives the selected item to the band that it lies in, and makes it fit there.
void Canvas::settle_selected() {
    // Taken on the whole canvas, so that it stays valid when the item changes bands.
    const Length y = top_of(band_) + selected()->box.y;
    // The middle of a bar divides the bands: an item whose top lies in the lower half goes to the
    // band below, otherwise it stays above.
    if (const std::size_t target = band_at(y + bar_height / 2); target != band_) {
        std::vector<Item>& items = definition_.bands[band_].items;
        const auto moving = items.begin() + static_cast<std::ptrdiff_t>(*item_);
        item_ = definition_.bands[target].items.size();
        definition_.bands[target].items.push_back(std::move(*moving));
        items.erase(moving);
        band_ = target;
    }
    Rect& box = selected()->box;
    // Grows a band that is lower than the item. A band with protected geometry keeps its height,
    // and the item then starts at its top.
    resize_band(std::max(definition_.bands[band_].height, box.height));
    // An item 5 mm high dropped at 8 mm in a band of 10 mm moves up to 5 mm.
    box.y = std::max(0.0, std::min(y - top_of(band_), definition_.bands[band_].height - box.height));
    changed();
}

// Runs at every step of a drag, and one action may call it more than once, so `on_change` must
// bear repeated calls.
void Canvas::changed() {
    fit_size();
    update();
    if (on_change) on_change();
}

}  // namespace virmo::report
