/*
 * Runs what the list controls share: buttons, inline text boxes, the choice of a row and the item
 * menu. By default a click on add or edit calls the subclass's `pridaj` or `uprava` at once or,
 * with `ljednoform`, first fills `edit_values`, blank for an add and from the current row for an
 * edit, and shows them in the boxes. Storing reads the typed text back into `edit_values` before
 * that same method runs, and `zavriupravy` then closes the edit. With a memo source, `start_memo`
 * has to come before the first use of `cdaba`, which it sets.
 */
#include "controls/forms/data_list.h"

#include <QMenu>
#include <QStackedWidget>

#include "controls/cell_text.h"
#include "platform/db/row_expression.h"
#include "platform/gui/menus.h"
#include "platform/gui/pictures.h"
#include "platform/runtime/commands.h"

namespace virmo::controls {
namespace {

constexpr QSize button_size(84, 24);
constexpr int button_gap = 4;

}  // namespace

std::vector<int> widths_of(std::string_view list) {
    std::vector<int> widths;
    for (const std::string& piece : text::split(list, ",")) {
        widths.push_back(static_cast<int>(Decimal::leading(piece).to_integer()));
    }
    return widths;
}

DataList::DataList(gui::Form& form) : memoeng(form.session()), form_(form) {
    setParent(&form);
    // Boxes and buttons are members as well as Qt children. They are destroyed before the frame's
    // base class and leave its child list on the way, so Qt does not delete them a second time.
    for (EditBox* box : boxes()) {
        box->setParent(this);
        box->setEnabled(false);
        box->hide();
    }
    for (QWidget* button : buttons()) {
        button->setParent(this);
        button->setFixedSize(button_size);
        button->hide();
    }
    cmduloz.setEnabled(false);

    cmdpridat.on_click = [this] { press_add(); };
    cmduprav.on_click = [this] { press_edit(); };
    cmdvymaz.on_click = [this] { press_remove(); };
    cmduloz.on_click = [this] { press_store(); };
    vhodnota.on_assign = [this](const std::string& key) { change_choice(key); };
}

void DataList::start_memo() {
    // When the flag is off or the memo does not start, `cdaba` keeps the alias that the host set.
    if (!lcijezdrojmemo || !memoeng.init()) return;
    memoeng.cretaz();
    cdaba = memoeng.ccursor;
}

void DataList::write_memo() {
    if (has_memo()) memoeng.cursor_to_prem();
}

void DataList::refresh() {
    if (has_memo()) {
        // The row being edited belongs to the memo that is replaced here.
        if (lpridaj || lupravuje) zavriupravy();
        memoeng.cretaz();
        naplnobsah();
    }
    show_edit_values();
}

void DataList::show_buttons() {
    cmdpridat.setVisible(lukazcommand && lukazpridat);
    cmduprav.setVisible(lukazcommand);
    cmdvymaz.setVisible(lukazcommand && lukazvymaz);
    cmduloz.setVisible(ljednoform);
    if (!lpicturecmd) return;

    const std::pair<QPushButton*, const char*> pictures[] = {
        {&cmdpridat, "new.bmp"}, {&cmduprav, "wzedit.bmp"}, {&cmdvymaz, "wzdelete.bmp"}};
    for (const auto& [button, picture] : pictures) {
        // Only an empty icon is filled, so a repeated call loads nothing again and a picture set
        // by the host stays.
        if (button->icon().isNull()) button->setIcon(gui::icon(runtime().files, picture));
    }
}

void DataList::blend_into_page() {
    // The parent of a tab widget's page is a `QStackedWidget`, so the test looks two levels up.
    // The control must have a parent here.
    const bool on_page = qobject_cast<QStackedWidget*>(parentWidget()->parentWidget()) != nullptr;
    setAutoFillBackground(!(on_page && runtime().variables.flag("e_stylxp")));
}

void DataList::place_buttons(QPoint corner, Qt::Orientation direction) {
    const QPoint step = direction == Qt::Vertical ? QPoint(0, button_size.height() + button_gap)
                                                  : QPoint(button_size.width() + button_gap, 0);
    for (QWidget* button : buttons()) {
        button->move(corner);
        button->raise();
        // `isHidden` and not `isVisible`, which is false for every button until the window itself
        // is shown. A hidden button leaves no gap: going down from y 0 with `cmdpridat` hidden,
        // `cmduprav` stands at 0 and `cmdvymaz` at 24 + 4 = 28.
        if (!button->isHidden()) corner += step;
    }
}

void DataList::resizeEvent(QResizeEvent*) {
    gui::respond(*this, [this] { upravvelkost(); });
}

void DataList::change_choice(const std::string& key) {
    // The new key is remembered even when it does not count as a change. After "A12", assigning
    // "A1" is no change, but "A12" after "A1" is one.
    if (matches(std::exchange(previous_key_, key), key)) return;
    if (ljednoform) leave_inline_row();
    // Comes before the host's hook, so that the hook can still withdraw the permission for the new
    // row.
    allow_changes(true);
    if (zmenahodnoty) zmenahodnoty();
}

std::string DataList::key_of(const db::Row& row) const {
    const Value key = db::RowExpression(session(), cpolekey, cdaba).value(row);
    return key.is_text() ? key.text() : cell_text(runtime().formats, key, 0);
}

void DataList::allow_changes(bool allowed) {
    lpovoluprav = allowed;
    cmduprav.setEnabled(allowed);
    cmdvymaz.setEnabled(allowed);
}

bool DataList::run_action(std::string_view action) const {
    if (runtime::opens_form(action)) return runtime::run_form_command(runtime(), action) != Value(false);
    runtime().execute(action);
    return true;
}

void DataList::pridajitem() {
    if (run_action(form_.property("cprgpridaj").value_or("").text())) naplnobsah();
}

bool DataList::erase_current() {
    // Without a current row the host is not asked.
    if (source().at_end() || (vymazbefore && !vymazbefore())) return false;
    source().erase();
    return true;
}

void DataList::mark_default() {
    db::Cursor& rows = source();
    if (rows.at_end()) return;
    const bool logical = rows.has(cpolebold, Type::logical);
    // Taken before `set_all` goes through the rows, so that the mark lands on the row that was
    // current at the call.
    const db::RecordNumber chosen = rows.record();
    rows.set_all({{cpolebold, logical ? Value(false) : Value("N")}});
    rows.go(chosen);
    rows.set(cpolebold, logical ? Value(true) : Value("A"));
}

void DataList::press_add() {
    if (!ljednoform) return pridaj();
    blank_edit_values();
    lpridaj = true;
    begin_inline();
}

void DataList::press_edit() {
    if (!ljednoform) return uprava();
    take_edit_values();
    // An add that is still open would store these values as a second row.
    lpridaj = false;
    lupravuje = true;
    begin_inline();
}

void DataList::press_store() {
    if (!accept_typed()) return;
    // `lpridaj` alone picks the method, so it must still be set here; `zavriupravy` clears it
    // afterwards.
    lpridaj ? pridaj() : uprava();
    zavriupravy();
}

void DataList::begin_inline() {
    cmduloz.setEnabled(true);
    for (EditBox* box : boxes()) box->setEnabled(true);
    show_edit_values();
    txtzad1.setFocus();
}

void DataList::zavriupravy() {
    cmduloz.setEnabled(false);
    // Puts `edit_values` back into the boxes, which drops typed text that was not accepted.
    show_edit_values();
    for (EditBox* box : boxes()) box->setEnabled(false);
    lupravuje = false;
    lpridaj = false;
}

void DataList::set_edit_values(const std::function<Value(const db::Field&)>& value_of) {
    // Emptied first: while the alias is closed the set stays empty, and `show_edit_values` and
    // `accept_typed` then pass over the boxes.
    edit_values = {};
    if (session().find(cdaba) == nullptr) return;
    for (const db::Field& field : source().schema().fields()) {
        // A counter's value is the table's to give.
        if (field.step == 0) edit_values.set(field.name, value_of(field));
    }
}

void DataList::take_edit_values() {
    set_edit_values([this](const db::Field& field) { return source().value(field.name); });
}

void DataList::blank_edit_values() {
    set_edit_values([](const db::Field& field) { return Value::empty_of(field.value_type()); });
}

void DataList::show_edit_values() {
    for (EditBox* box : boxes()) {
        const Value* value = edit_values.find(box->controlsource);
        if (value == nullptr || session().find(cdaba) == nullptr) continue;
        const db::Field& field = source().schema()[box->controlsource];
        if (field.type == db::FieldType::character) box->setMaxLength(field.width);
        box->set_value(cell_text(runtime().formats, *value, field.decimals));
    }
}

/// Takes what was typed into the edit values. A box whose text its field cannot take, or a memo line could
/// not keep apart, gets the focus instead.
bool DataList::accept_typed() {
    for (EditBox* box : boxes()) {
        // An untouched box is skipped, so its value stays as it was read and is not rounded to the
        // decimals shown.
        if (!box->isModified() || edit_values.find(box->controlsource) == nullptr) continue;
        const auto value =
            typed_value(runtime().formats, source().schema()[box->controlsource], box->value());
        if (!value || (has_memo() && !memoengine::holds(box->value()))) {
            box->setFocus();
            box->selectAll();
            return false;
        }
        edit_values.set(box->controlsource, *value);
    }
    return true;
}

runtime::Menu DataList::item_menu(bool guarded) {
    const auto change = [&](const suite::cmdcommandbutton& button) {
        return guarded && !lpovoluprav ? nullptr : button.on_click;
    };
    runtime::Menu bars;
    if (lcizmenypol) {
        bars.push_back({"Upraviť   ", change(cmduprav)});
        if (guarded) bars.emplace_back();
        if (lukazpridat) bars.push_back({"Pridať   ", cmdpridat.on_click});
        if (lukazvymaz) bars.push_back({"Odobrať   ", change(cmdvymaz)});
    }
    if (lcidefault && !cpolebold.empty())
        bars.push_back({"Nastaviť ako predvoľbu", [this] { nastavdefault(); }});
    return bars;
}

QMenu* DataList::open_menu(runtime::Menu bars, const std::function<void(runtime::Menu&)>& add_own) {
    // Counted before the host adds its own entries, and with the separating line: a guarded menu
    // with every standard entry gives 5.
    npocbar = static_cast<int>(bars.size());
    if (add_own) add_own(bars);
    return gui::pop_up(*this, QCursor::pos(), bars, runtime().files);
}

}  // namespace virmo::controls
