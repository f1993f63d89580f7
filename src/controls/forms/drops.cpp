/*
 * Turns a drop on a widget into a call of the active form's `dragdrop`. A filter on the widget
 * accepts the drag on its way and passes on only the final drop. It is the widget's child and is
 * deleted with it.
 */
#include "controls/forms/drops.h"

#include <QDropEvent>
#include <QWidget>

#include "controls/host_form.h"
#include "platform/gui/convert.h"
#include "platform/gui/events.h"

namespace virmo::controls {
namespace {

class DropFilter : public QObject {
public:
    DropFilter(QWidget& target, const runtime::Runtime& runtime) : QObject(&target), runtime_(runtime) {}

    bool eventFilter(QObject* target, QEvent* event) override {
        // Drag enter and move events derive from `QDropEvent` too; unless they are accepted, Qt
        // delivers no drop.
        auto* drop = dynamic_cast<QDropEvent*>(event);
        if (drop == nullptr) return false;

        drop->acceptProposedAction();
        if (event->type() == QEvent::Drop) gui::respond(*target, [&] { pass_on(*drop); });
        return true;
    }

private:
    void pass_on(const QDropEvent& drop) const {
        const QPoint point = drop.position().toPoint();
        const std::string origin = drop.source() == nullptr ? "" : gui::from_qt(drop.source()->objectName());
        call_active_form(runtime_, "dragdrop", {origin, point.x(), point.y()});
    }

    const runtime::Runtime& runtime_;
};

}  // namespace

void pass_drops_on(QWidget& target, const runtime::Runtime& runtime) {
    target.setAcceptDrops(true);
    target.installEventFilter(new DropFilter(target, runtime));
}

}  // namespace virmo::controls
