// What the user does to the list.

#include <QMouseEvent>

#include "controls/cell_text.h"
#include "controls/forms/listcontrol.h"
#include "frame/helpers.h"

namespace virmo::controls {

// Press and release return false, so the view still does its own selecting after them. A left
// double click on an item is kept from the view, and the item is chosen before editing starts, so
// that the edit finds its row current.
bool listcontrol::eventFilter(QObject*, QEvent* event) {
    // Null for events of other kinds; just the mouse cases below use it.
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    bool handled = false;
    const auto handle = [&](const std::function<void()>& step) {
        gui::respond(*this, step);
        handled = true;
    };
    switch (event->type()) {
        case QEvent::MouseButtonPress: mouse_pressed(*mouse); break;
        case QEvent::MouseButtonRelease: gui::respond(*this, [&] { mouse_released(*mouse); }); break;
        case QEvent::MouseButtonDblClick:
            if (mouse->button() == Qt::LeftButton && item_at(mouse->pos()) >= 0) {
                handle([&] {
                    choose(item_at(mouse->pos()));
                    press_edit();
                });
            }
            break;
        default: break;
    }
    return handled;
}

void listcontrol::mouse_pressed(const QMouseEvent& event) {
    nmousestlac = event.button() == Qt::RightButton ? 2 : 1;
    // Each coordinate has its own attempt, so a failure with one does not keep the other from
    // being set.
    attempt([&] { form().set_property("mousex", event.pos().x()); });
    attempt([&] { form().set_property("mousey", event.pos().y()); });
}

void listcontrol::mouse_released(const QMouseEvent& event) {
    const int position = item_at(event.pos());
    // A click on the item that a fill has selected changes no selection, and still chooses it.
    if (position == selected()) choose(position);

    if (event.button() != Qt::RightButton) return;
    if (position < 0) {
        shmenunoitem();
    } else if (lcipravetlacitko) {
        shmenuitem();
    }
}

void listcontrol::choose(int position) {
    // `item_at` and `selected` give -1 for no item; the cursor and the key then stay as they are.
    if (position < 0) return;
    db::Cursor& rows = session().select(cdaba);
    if (rows.record() != items_.record_at(position)) rows.go(items_.record_at(position));
    // The key is read from the current row, so the cursor must have moved by now. A row whose key
    // is 7 gives "7_".
    vhodnota = key_of(rows) + "_";
}

void listcontrol::item_checked(bool ticked) {
    db::Cursor& rows = source();
    if (text::equal_ignoring_case(cdaba, "pompodm") && is_marked(rows, cpolebold)) {
        // Neither the field nor `ticks_` changes here, so `item_look` goes on reporting the tick
        // that the item had.
        refuse_withdrawal();
    } else if (!cpolecheck.empty()) {
        rows.set(cpolecheck, ticked);
    } else if (ticked) {
        // Without a field the ticks are kept by record number, until `list_rows` clears them at
        // the next fill.
        ticks_.insert(rows.record());
    } else {
        ticks_.erase(rows.record());
    }
}

void listcontrol::refuse_withdrawal() const {
    frame::vmmessagebox(runtime(), "Podmienka je povinná a nemôže byť zrušená...", host::box::warning,
                        "Upozornenie");
}

/// The form's method `dragdrop` gets the name of the widget that the drag came from, and the point.
}  // namespace virmo::controls
