/*
 * Keeps exceptions out of Qt's callbacks and waits for conditions inside Qt's event loop.
 */
#include "platform/gui/events.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>

#include "platform/base/error.h"

namespace virmo::gui {

bool respond(const QObject& origin, const std::function<void()>& step) {
    // The nearest Responder wins, from the origin itself upwards through its parents.
    for (auto* object = const_cast<QObject*>(&origin); object != nullptr; object = object->parent()) {
        if (auto* window = dynamic_cast<Responder*>(object)) return window->respond(step);
    }
    return attempt(step, [](const Error& error) {
        qCritical("Error %d outside any form: %s", error.number(), error.what());
    });
}

void serve_until(const std::function<bool()>& done) {
    QEventLoop loop;
    // The condition is checked when the loop has run out of events and is about to sleep, so a
    // change is noticed only after something wakes it.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
                     [&] {
                         if (done()) loop.quit();
                     });
    while (!done()) loop.exec();
}

void paint_now() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
}

}  // namespace virmo::gui
