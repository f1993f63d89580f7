/*
 * Turns mouse drags on the bar into positions in the form's coordinates and leaves the moving to
 * `on_drag`.
 */
#include "controls/forms/splitter.h"

#include <QMouseEvent>

#include "platform/gui/pictures.h"

namespace virmo::controls {

Splitter::Splitter(QWidget& form, const host::Files& files, Qt::Orientation direction)
    : direction_(direction) {
    setParent(&form);
    setFrameStyle(QFrame::NoFrame);
    const QPixmap pointer = gui::picture_file(files, "presun.cur");
    if (pointer.isNull()) {
        setCursor(direction == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
    } else {
        setCursor(QCursor(pointer));
    }
}

void Splitter::mousePressEvent(QMouseEvent* event) {
    offset_ = event->pos();
}

void Splitter::mouseMoveEvent(QMouseEvent* event) {
    if (!event->buttons().testFlag(Qt::LeftButton)) return;
    // Taking off the grip point keeps the bar from jumping: a bar at 100, held at 3 and dragged to
    // 10, reports 107.
    const QPoint corner = mapToParent(event->pos()) - offset_;
    gui::respond(*this, [&] { on_drag(direction_ == Qt::Horizontal ? corner.x() : corner.y()); });
}

}  // namespace virmo::controls
