/*
 * Lays out a toolbar in one row: the buttons at the left in the order in which add receives them,
 * the check boxes pushed to the right by a stretch. Buttons of a derived form land behind the
 * standard ones, since the constructor has already added those.
 */
#include "controls/forms/cmdbrowser.h"

#include "platform/gui/pictures.h"

namespace virmo::controls {

cmdbrowser::cmdbrowser(QWidget& form, const host::Files& files) : QWidget(&form), files_(files) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 2, 0);
    buttons_->setSpacing(1);
    row->addLayout(buttons_);
    row->addStretch();
    row->addWidget(&chktreeview);
    row->addWidget(&chkfilter);

    add(cmdfilter, "filter", "Podmienky výberu");
    add(cmddetail, "wzedit", "Detail záznamu");
    add(cmdtlac, "print", "Tlač");
    add(cmdsuma, "sum", "Súčty");
    add(cmdpoznamka, "text", "Poznámka");
    add(cmdpolia, "columns", "Výber stĺpcov");
    add(cmdmoznosti, "preferences", "Možnosti");
    add(cmdoznvsetko, "check", "Označiť všetko");
    add(cmdzrusvsetko, "wzdelete", "Zrušiť označenie");
    cmdoznvsetko.hide();
    cmdzrusvsetko.hide();
}

void cmdbrowser::add(suite::cmdcommandbutton& button, std::string_view picture, std::string_view tip) {
    button.setIcon(gui::icon(files_, picture));
    button.setToolTip(gui::to_qt(tip));
    // Without a caption the button has no other text for a screen reader.
    button.setAccessibleName(button.toolTip());
    button.setFlat(true);
    button.setAutoDefault(false);
    // A click leaves the keyboard focus where it was.
    button.setFocusPolicy(Qt::TabFocus);
    button.setFixedSize(24, 24);
    buttons_->addWidget(&button);
}

}  // namespace virmo::controls
