#include "controls/forms/splitter.h"

#include <QMouseEvent>

namespace virmo::controls {

Splitter::Splitter(QWidget& form, Qt::Orientation direction) : direction_(direction) {
    setParent(&form);
    setFrameStyle(QFrame::NoFrame);
    setCursor(direction == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
}

void Splitter::mousePressEvent(QMouseEvent* event) {
    offset_ = event->pos();
}

void Splitter::mouseMoveEvent(QMouseEvent* event) {
    if (!event->buttons().testFlag(Qt::LeftButton)) return;
    const QPoint corner = mapToParent(event->pos()) - offset_;
    gui::respond(*this, [&] { on_drag(direction_ == Qt::Horizontal ? corner.x() : corner.y()); });
}

}  // namespace virmo::controls
