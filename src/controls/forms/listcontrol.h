#pragma once

#include <QListView>
#include <QTreeView>
#include <set>

#include "controls/forms/cursor_model.h"
#include "controls/forms/data_list.h"

namespace virmo::controls {

/// The data-bound list: the rows of a table or of a memo list as icons, as a list or in detail. An item's
/// key, which `vhodnota` takes, is the value of `cpolekey` followed by "_". What it changes stays in the
/// source's buffer for the host to store.
class listcontrol : public DataList {
public:
    /// In the order of the digits of `cpovtyp`.
    enum class View { large_icons, small_icons, list, detail };

    explicit listcontrol(gui::Form& form);

    std::string cpoleicon;         ///< field with the file of a row's large picture
    std::string cpolemicon;        ///< of its small picture
    std::string defaikona;         ///< the large picture of a row that names none
    std::string defamikona;        ///< the small one
    std::string cpolecolor;        ///< field with a row's colour code, for subclasses
    std::string cpovtyp = "0123";  ///< the views offered
    std::string font = "Tahoma";   ///< font face
    bool lcipravetlacitko = true;  ///< the right button opens the item menu
    bool lcizobraztoolbar = true;  ///< a strip stays free above the list
    bool lzobrneukazovat = false;  ///< rows whose `neukazovat` is true are listed too
    int nmousestlac = 1;           ///< button of the last press: 1 left, 2 right

    std::function<void(runtime::Menu&)> shdoplnnoitem;  ///< adds the host's entries to the view menu

    void init() override;
    void naplnobsah(bool nezakazuj = false) override;
    void upravvelkost() override;
    void pridaj() override;
    void uprava() override;
    void vymaz() override;
    void nastavdefault() override;
    void zavriupravy() override;
    void shmenuitem() override;
    /// Opens the view menu.
    virtual void shmenunoitem();
    /// Loads the pictures that the rows name now. One that cannot be loaded is passed over.
    void naplnobrazky();

    View view() const { return view_; }
    void set_view(View view);
    /// The widget that shows the items in the present view.
    QAbstractItemView& olelist();
    QHeaderView& header() const { return *details_.header(); }
    /// -1 when no item is selected.
    int selected() const;

protected:
    /// How a row's item looks: its text, weight, tick and picture.
    virtual QVariant item_look(const db::Row& row, int column, int role) const;
    /// The user has ticked or unticked an item, which is now the chosen one and the source's current row.
    virtual void item_checked(bool ticked);

    /// Lists the rows, sizes the columns (after the first time only with `refit`), and selects the current
    /// row. False when the source has no rows, not even hidden ones.
    bool list_rows(bool refit);
    /// Selects the item without choosing it.
    void select(int position);
    /// Tells the user that a mandatory condition stays.
    void refuse_withdrawal() const;

    void press_remove() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    CursorModel items_;

private:
    using Pictures = text::NameMap<QIcon>;

    void open_source();
    std::vector<CursorModel::Column> columns() const;
    void size_columns(const std::vector<int>& previous, int reserve, bool refit);
    QVariant picture_of(const db::Row& row) const;
    void load_picture(Pictures& pictures, const std::string& file) const;

    void choose(int position);
    void mouse_pressed(const QMouseEvent& event);
    void mouse_released(const QMouseEvent& event);
    int item_at(QPoint point) { return olelist().indexAt(point).row(); }

    QTreeView details_{this};
    QListView icons_{this};
    View view_ = View::large_icons;
    Pictures large_pictures_;
    Pictures small_pictures_;
    /// The ticked rows of a list without `cpolecheck`.
    std::set<db::RecordNumber> ticks_;
    bool selecting_ = false;
};

}  // namespace virmo::controls
