#pragma once

#include "platform/host/files.h"
#include "suite/forms/controls.h"

namespace virmo::controls {

/// A thin bar between two parts of a form. It only tells where the user drags it; the form places it.
class Splitter : public suite::shramcek3d {
public:
    static constexpr int thickness = 4;

    /// It is dragged in that direction. Its pointer is the installation's "presun.cur", or else the usual one
    /// of a splitter.
    Splitter(QWidget& form, const host::Files& files, Qt::Orientation direction);

    /// Gets the wanted place of its left or upper edge on the form.
    std::function<void(int position)> on_drag;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Qt::Orientation direction_;
    /// Where the bar was taken hold of.
    QPoint offset_;
};

}  // namespace virmo::controls
