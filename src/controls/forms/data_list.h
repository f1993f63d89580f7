#pragma once

#include "controls/memoengine.h"
#include "platform/gui/form.h"
#include "suite/forms/controls.h"

namespace virmo::controls {

/// A text box for inline editing. The host places it, shows it and names its field.
struct EditBox : suite::txttextbox {
    std::string controlsource;  ///< the field whose edit value it shows and changes
};

/// What `listcontrol` and `browcontrol` have in common: the source, the buttons, the choice of a row, inline
/// editing and the item menu.
///
/// A form holds the control as a member, sets its properties and hooks, and calls `init` from its own.
class DataList : public QFrame {
public:
    std::string cdaba;       ///< alias of the source; `init` puts the memo cursor's here
    std::string cpolia;      ///< comma list of the fields shown
    std::string chlavpolia;  ///< of the columns' captions
    std::string csirpolia;   ///< of their widths in pixels
    std::string cpolekey;    ///< key expression
    std::string cpolebold;   ///< field that marks the default row: logical, or "A" and "N"
    std::string cpolecheck;  ///< logical field shown as a tick
    std::string cprgpridaj;  ///< the host's add action
    std::string cprguprav;   ///< the host's edit action

    bool lcicheck = false;        ///< rows carry check boxes
    bool lciobrazky = false;      ///< rows carry pictures
    bool lcidefault = false;      ///< the default-row marker is in use
    bool ljednoform = false;      ///< rows are edited inline, in the text boxes, and not by the actions
    bool lcijezdrojmemo = false;  ///< the source is the memo that `memoeng` serves
    bool lukazcommand = false;    ///< the buttons are shown
    bool lukazpridat = true;      ///< adding is offered
    bool lukazvymaz = true;       ///< removing is offered
    bool lcommandvpravo = true;   ///< the buttons stand at the right, not below
    bool lpicturecmd = false;     ///< the buttons have pictures
    bool lcizmenypol = true;      ///< the item menu offers edit, add and remove
    int nmaxbezscrollbaru = 5;    ///< more rows than this need a scroll bar

    /// Key of the chosen row. Assigning one that the old one does not begin with is a change of choice.
    Observed<std::string> vhodnota;
    Observed<bool> lpovoluprav;  ///< editing and removing are allowed; its `on_assign` is the host's
    Observed<bool> lupravuje;    ///< an inline edit is open; its `on_assign` is the host's
    bool lpridaj = false;        ///< an inline add is open
    int npocbar = 0;             ///< entries of the menu being built, before the host's
    /// What inline editing will write, by field.
    db::Values edit_values;

    std::function<void()> zmenahodnoty;               ///< the choice changed
    std::function<void(runtime::Menu&)> shdoplnitem;  ///< adds the host's entries to the item menu
    std::function<bool()> vymazbefore;                ///< false cancels a removal

    suite::cmdcommandbutton cmdpridat{"Pridať"};  ///< add
    suite::cmdcommandbutton cmduprav{"Upraviť"};  ///< edit
    suite::cmdcommandbutton cmdvymaz{"Odobrať"};  ///< remove
    suite::cmdcommandbutton cmduloz{"Uložiť"};    ///< stores an inline add or edit
    EditBox txtzad1, txtzad2, txtzad3;            ///< the inline fields
    memoengine memoeng;                           ///< the memo source

    /// The start-up.
    virtual void init() = 0;
    /// Fills the control from its source. With `nezakazuj` a list leaves editing and removing allowed.
    virtual void naplnobsah(bool nezakazuj = false) = 0;
    /// Lays the control out; also runs on every resize.
    virtual void upravvelkost() = 0;
    virtual void pridaj() = 0;         ///< adds a row
    virtual void uprava() = 0;         ///< edits the current row
    virtual void vymaz() = 0;          ///< removes the current row
    virtual void nastavdefault() = 0;  ///< makes the current row the only default one
    virtual void shmenuitem() = 0;     ///< opens the item menu
    /// Ends inline editing without storing.
    virtual void zavriupravy();
    /// Runs the add action in the form's property `cprgpridaj`, then fills.
    void pridajitem();
    /// Reads a memo source anew.
    virtual void refresh();

    QSize sizeHint() const override { return {360, 180}; }

protected:
    explicit DataList(gui::Form& form);

    gui::Form& form() const { return form_; }
    runtime::Runtime& runtime() const { return form_.runtime(); }
    db::Session& session() const { return form_.session(); }
    db::Cursor& source() const { return session()[cdaba]; }

    // The buttons' clicks. By default they begin inline editing or else call `pridaj`, `uprava` and `vymaz`.
    virtual void press_add();
    virtual void press_edit();
    virtual void press_remove() { vymaz(); }
    /// What a change of choice does to inline editing.
    virtual void leave_inline_row() { zavriupravy(); }

    // Steps of the start-up and the layout.
    void start_memo();
    void show_buttons();
    void blend_into_page();
    /// In a column or a row from that corner on.
    void place_buttons(QPoint corner, Qt::Orientation direction);

    /// Sets `lpovoluprav` and the two buttons that follow it.
    void allow_changes(bool allowed);
    /// False when the action is a form and it gave false.
    bool run_action(std::string_view action) const;
    /// Deletes the current row, unless there is none or the host refuses.
    bool erase_current();
    void mark_default();
    void write_memo();
    /// The value of `cpolekey` as text.
    std::string key_of(const db::Row& row) const;

    void take_edit_values();
    void blank_edit_values();
    void show_edit_values();

    /// The standard entries. `guarded`: edit and remove follow `lpovoluprav`, and a line follows the first.
    runtime::Menu item_menu(bool guarded);
    /// Lets the host add its entries, and opens the menu at the mouse.
    QMenu* open_menu(runtime::Menu bars, const std::function<void(runtime::Menu&)>& add_own);

    void resizeEvent(QResizeEvent* event) override;

private:
    std::array<suite::cmdcommandbutton*, 4> buttons() { return {&cmdpridat, &cmduprav, &cmdvymaz, &cmduloz}; }
    std::array<EditBox*, 3> boxes() { return {&txtzad1, &txtzad2, &txtzad3}; }
    bool has_memo() const { return lcijezdrojmemo && !memoeng.ccursor.empty(); }

    void change_choice(const std::string& key);
    void begin_inline();
    void set_edit_values(const std::function<Value(const db::Field&)>& value_of);
    bool accept_typed();
    void press_store();

    gui::Form& form_;
    std::string previous_key_;
};

/// The numbers of a comma list of widths; 0 where it gives none.
std::vector<int> widths_of(std::string_view list);

}  // namespace virmo::controls
