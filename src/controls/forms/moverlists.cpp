/*
 * Moves items between two lists by button, double click or drag, and lets the user reorder the
 * chosen ones by a grip. An event filter sees the mouse events of both lists before the lists do.
 * A press decides which gesture begins, moves carry it on, and the release ends it, with
 * `gesture_` holding the state between them. An item is handed from one list to the other and not
 * copied, so it is in one list at a time.
 */
#include "controls/forms/moverlists.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/gui/pictures.h"

namespace virmo::controls {
namespace {

constexpr int grip_width = 16;
constexpr int button_width = 36;

/// Draws a grip before each item.
class GripDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem item = option;
        item.rect.adjust(grip_width, 0, 0, 0);
        QStyledItemDelegate::paint(painter, item, index);
        for (const int offset : {-3, 0, 3}) {
            // In a row 20 pixels high that starts at 0 the centre is 9, so the lines lie at 6, 9
            // and 12.
            painter->fillRect(option.rect.left() + 4, option.rect.center().y() + offset, 8, 1,
                              option.palette.dark());
        }
    }
};

// During a drag the events go to the list where it began, so the position is compared by way of
// screen coordinates.
bool is_over(const QListWidget& list, const QMouseEvent& event) {
    return list.rect().contains(list.mapFromGlobal(event.globalPosition().toPoint()));
}

}  // namespace

moverlists::moverlists(const host::Files& files) : files_(files) {
    const struct {
        suite::cmdcommandbutton& button;
        const char* tip;
        std::function<void()> action;
    } commands[] = {
        {cmdadd, "Pridá vybranú položku", [this] { move_selected(lstsource); }},
        {cmdaddall, "Pridá všetky položky", [this] { move_all(lstsource); }},
        {cmdremove, "Odoberie vybranú položku", [this] { move_selected(lstselected); }},
        {cmdremoveall, "Odoberie všetky položky", [this] { move_all(lstselected); }},
    };
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    for (const auto& [button, tip, action] : commands) {
        button.on_click = action;
        button.setToolTip(tip);
        button.setFixedWidth(button_width);
        buttons->addWidget(&button);
    }
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(&lstsource);
    layout->addLayout(buttons);
    layout->addWidget(&lstselected);

    lstselected.setItemDelegate(new GripDelegate(&lstselected));
    for (QListWidget* list : {&lstsource, &lstselected}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Keys arrive at the list and mouse events at its viewport, so both need the filter.
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
    }
}

void moverlists::move_selected(QListWidget& from) {
    // Taking an item out may select its neighbour.
    std::vector<QListWidgetItem*> selected;
    for (int row = 0; row < from.count(); ++row) {
        if (from.item(row)->isSelected()) selected.push_back(from.item(row));
    }
    // The row is looked up anew because removals shift it: with rows 0 and 1 selected, the second
    // is at 0 by then. `takeItem` gives up ownership of the item and `addItem` takes it over.
    for (QListWidgetItem* item : selected) other(from).addItem(from.takeItem(from.row(item)));
}

void moverlists::move_all(QListWidget& from) {
    while (from.count() > 0) other(from).addItem(from.takeItem(0));
}

bool moverlists::eventFilter(QObject* watched, QEvent* event) {
    if (const auto* mouse = dynamic_cast<QMouseEvent*>(event)) {
        // A mouse event that reaches the list itself has no list as its parent and is passed on,
        // so it is not handled twice.
        auto* list = qobject_cast<QListWidget*>(watched->parent());
        return list != nullptr && mouse_event(*list, *mouse);
    }
    auto* list = qobject_cast<QListWidget*>(watched);
    if (list == nullptr || event->type() != QEvent::KeyPress) return false;

    const auto& key = *static_cast<QKeyEvent*>(event);
    if (key.key() != Qt::Key_Question || !key.modifiers().testFlag(Qt::ShiftModifier)) return false;
    selectall(*list);
    return true;
}

bool moverlists::mouse_event(QListWidget& list, const QMouseEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress: return pressed(list, event.pos());
        case QEvent::MouseMove: return moved(list, event);
        case QEvent::MouseButtonRelease: return released(list, event);
        // The release of the first click has already ended the gesture, so the one after this
        // event moves nothing more.
        case QEvent::MouseButtonDblClick:
            if (const QListWidgetItem* item = list.itemAt(event.pos()))
                other(list).addItem(list.takeItem(list.row(item)));
            return true;
        default: return false;
    }
}

bool moverlists::pressed(QListWidget& list, QPoint point) {
    mousex = point.x();
    mousey = point.y();
    const bool on_grip = &list == &lstselected && point.x() < grip_width;
    gesture_ = list.itemAt(point) == nullptr ? Gesture::none : on_grip ? Gesture::ordering : Gesture::pressed;
    // The list must still see the press, since that makes the item current, which the ordering
    // relies on.
    return false;
}

bool moverlists::moved(QListWidget& list, const QMouseEvent& event) {
    // With a threshold of 5, a move of 3 across and 2 down is enough. Once begun, a drag goes on
    // even if the pointer comes back.
    if (gesture_ == Gesture::pressed &&
        (event.pos() - QPoint(mousex, mousey)).manhattanLength() >= dragthreshold) {
        gesture_ = Gesture::dragging;
    }
    if (gesture_ == Gesture::dragging) {
        const bool can_drop = is_over(lstsource, event) || is_over(lstselected, event);
        const QPixmap picture = gui::picture_file(files_, can_drop ? candropicon : nodropicon);
        const QCursor standard(can_drop ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
        list.viewport()->setCursor(picture.isNull() ? standard : QCursor(picture));
    }
    if (gesture_ == Gesture::ordering) {
        // The x of 0 lets the pointer stray sideways. Below the last item the row is -1, and
        // nothing moves.
        const int target = list.indexAt({0, event.pos().y()}).row();
        if (target >= 0 && target != list.currentRow()) {
            // Dragging A onto C in A, B, C takes A out and inserts it at 2, which gives B, C, A.
            // It is then made current again, so that the next move carries on with the same item.
            list.insertItem(target, list.takeItem(list.currentRow()));
            list.setCurrentRow(target, QItemSelectionModel::ClearAndSelect);
        }
    }
    // Moves are kept from the list even before the threshold, or it would change its selection
    // under the gesture.
    return gesture_ != Gesture::none;
}

bool moverlists::released(QListWidget& list, const QMouseEvent& event) {
    // The gesture ends here in any case; a release that ends no drag is left to the list.
    if (std::exchange(gesture_, Gesture::none) != Gesture::dragging) return false;
    list.viewport()->unsetCursor();
    // All selected items move, not just the one that was dragged; a drop elsewhere changes
    // nothing.
    if (is_over(other(list), event)) move_selected(list);
    return true;
}

}  // namespace virmo::controls
