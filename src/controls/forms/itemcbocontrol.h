#pragma once

#include "platform/gui/form.h"
#include "suite/forms/controls.h"

namespace virmo::controls {

/// The view choice of a browse form: the rows of `ecomitem` for one table. An item's key is its `zobrdbf`
/// followed by "_". A form holds it as a member, sets its properties and its hook, and calls `naplnobsah`.
class itemcbocontrol : public suite::cbocombobox {
public:
    /// The role under which an item has its indentation, in levels.
    static constexpr int indentation_role = Qt::UserRole + 1;

    explicit itemcbocontrol(gui::Form& form);

    std::string cdaba;                   ///< the browsed table, as in `kmendbf`; empty lists every row
    std::string cdabaitem = "ecomitem";  ///< the item table
    std::string textall;                 ///< replaces the text of the all-rows item
    bool nidentation = true;             ///< the other items are indented under that one
    bool zobraz_all = true;              ///< the items of every table are listed too
    bool zobraz_del = true;              ///< the deleted-rows item is listed too

    /// Key of the chosen item. Assigning one that the old one does not begin with is a change of choice.
    Observed<std::string> vhodnota;
    std::function<void()> zmenahodnoty;  ///< the choice changed

    /// Lists the items and shows the one of `vhodnota`, or else the first. The selection stays on the item
    /// table as its filter. False when no row passes it.
    bool naplnobsah();
    /// Chooses the first view. Its item is shown and takes this key, so that choosing it again changes
    /// nothing.
    void begin_with(const std::string& key);
    /// The tag of the item that is shown: its field `pole`.
    std::string tag() const;

private:
    std::string selection() const;
    std::string text_of(const db::Row& row) const;
    void add(const db::Row& row);
    void show_item_of(std::string_view key);

    gui::Form& form_;
    std::string previous_key_;
};

}  // namespace virmo::controls
