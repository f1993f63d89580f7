/*
 * Stores a window's normal geometry as four numbers and later restores it, fitted to the screens
 * present then.
 */
#include "suite/forms/winpos.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace virmo::suite {
namespace {

QRect moved_onto_screen(QRect place) {
    // Null when the centre lies on no screen, as after a monitor was unplugged; the primary screen
    // is used then.
    const QScreen* screen = QGuiApplication::screenAt(place.center());
    const QRect area = (screen != nullptr ? screen : QGuiApplication::primaryScreen())->availableGeometry();
    // Must come before the clamps: a width of 2500 on an area from 0 to 1920 would give an upper
    // bound of -580, below the lower one.
    place.setSize(place.size().boundedTo(area.size()));
    place.moveTo(std::clamp(place.x(), area.x(), area.x() + area.width() - place.width()),
                 std::clamp(place.y(), area.y(), area.y() + area.height() - place.height()));
    return place;
}

}  // namespace

void winpos::restorewindpos() {
    const db::SavedVariables saved = place_.load();
    const QRect place(db::saved_or(saved, "left", 0), db::saved_or(saved, "top", 0),
                      db::saved_or(saved, "width", 0), db::saved_or(saved, "height", 0));
    // Missing entries read as 0 and make the rectangle empty, so the window stays as it is.
    if (!place.isEmpty()) window_.setGeometry(moved_onto_screen(place));
}

void winpos::savewindpos() const {
    const QRect place = window_.normalGeometry();
    if (place.isEmpty()) return;
    place_.save({{"left", Value(place.x())},
                 {"top", Value(place.y())},
                 {"width", Value(place.width())},
                 {"height", Value(place.height())}});
}

}  // namespace virmo::suite
