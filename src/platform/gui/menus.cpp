/*
 * Turns the runtime's menu description into Qt actions, for menu bars and shortcut menus alike.
 * `add_bars` and `action_of` call each other, one level of the menu at a time, until an item has
 * no items of its own.
 */
#include "platform/gui/menus.h"

#include <QMenu>

#include "platform/gui/convert.h"
#include "platform/gui/events.h"
#include "platform/gui/pictures.h"

namespace virmo::gui {
namespace {

QAction* action_of(const runtime::MenuItem& bar, QWidget& menu, const host::Files& files) {
    // An item with sub-items only opens them; an action of its own is not connected.
    if (!bar.items.empty()) {
        auto* sub_menu = new QMenu(&menu);
        add_bars(*sub_menu, bar.items, files);
        return sub_menu->menuAction();
    }
    auto* action = new QAction(&menu);
    // An empty caption makes a separating line.
    action->setSeparator(bar.caption.empty());
    // An item without an action is shown, but greyed out.
    action->setEnabled(bar.action != nullptr);
    if (bar.action) on(*action, &QAction::triggered, bar.action);
    return action;
}

}  // namespace

void add_bars(QWidget& menu, const runtime::Menu& bars, const host::Files& files) {
    for (const runtime::MenuItem& bar : bars) {
        QAction* action = action_of(bar, menu, files);
        action->setText(to_qt(bar.caption));
        action->setIcon(icon(files, bar.picture));
        menu.addAction(action);
    }
}

QMenu* pop_up(QWidget& owner, const QPoint& position, const runtime::Menu& bars, const host::Files& files) {
    if (bars.empty()) return nullptr;
    auto* menu = new QMenu(&owner);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    add_bars(*menu, bars, files);
    menu->popup(position);
    // The pointer is good only until the menu closes.
    return menu;
}

}  // namespace virmo::gui
