/*
 * Offers the entries of a report list and runs the printing service on the one selected. The
 * constructor copies the opener's alias, filter, order and report name into properties of this
 * form; `init` then opens the list and gives up when there is nothing to offer. The operation
 * buttons go through `doing`, which puts the list cursor and the data work area in place before
 * the service acts. The record number kept in a list item is what ties the visible row to the
 * cursor.
 */
#include "printing/forms/e_reposa.h"

#include "platform/gui/pictures.h"
#include "printing/host_form.h"

namespace virmo::printing {

e_reposa::e_reposa(runtime::Runtime& runtime) : Form(runtime, "e_reposa"), service_(runtime, this) {
    set_caption("Tlačové zostavy");
    setWindowIcon(gui::icon(runtime.files, "print"));
    setModal(true);
    expose("crepodaba", crepodaba_);
    take_from_opener();

    auto* buttons = new QVBoxLayout;
    for (QWidget* button : {&print_, &preview_, &export_, &browse_}) buttons->addWidget(button);
    buttons->addSpacing(12);
    for (QWidget* button : {&edit_, &revert_}) buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(&close_);
    auto* row = new QHBoxLayout(this);
    row->addWidget(&entries_, 1);
    row->addLayout(buttons);
    resize(480, 300);

    preview_.setDefault(true);
    gui::on(entries_, &QListWidget::currentRowChanged, [this] { enable_buttons(); });
    gui::on(entries_, &QListWidget::itemDoubleClicked, [this] { preview_.click(); });
}

void e_reposa::take_from_opener() {
    runtime::Form* opener = runtime().active_form();
    add_property("calias", text_property(opener, "calias", session().current_alias()));
    for (const char* name : {"pfilter", "porder", "creport"}) add_property(name, text_property(opener, name));
    service_.cpovaliasbrowser = text::trim(text_property(this, "calias"));
    // Without an opener the properties above still exist, `variant_` stays 1 and there is no
    // `oform` member.
    if (opener == nullptr) return;

    expose_member("oform", *opener);
    variant_ = number_property(opener, "ncisloreportu", variant_);
}

bool e_reposa::init(Arguments arguments) {
    crepodaba_ = gui::text_argument(arguments, 1).value_or("");
    // A list that cannot be opened comes back null and ends in the same message as an empty one.
    if (const db::Cursor* entries = service_.open_list(crepodaba_)) {
        offer(*entries, text::trim(gui::text_argument(arguments, 0).value_or("")));
    }
    if (entries_.count() == 0) {
        runtime().dialogs.message("Nie sú k dispozícii žiadne tlačové zostavy.", host::box::information,
                                  caption());
        return false;
    }
    entries_.setCurrentRow(0);
    return true;
}

void e_reposa::unload() {
    session().close(service_.reports);
}

void e_reposa::offer(const db::Cursor& entries, const std::string& group) {
    const bool by_group = !group.empty() && entries.has("skupina");
    for (const db::Row& entry : entries.collect(by_group ? db::where("skupina", group) : db::Where())) {
        auto* item = new QListWidgetItem(gui::to_qt(entry.trimmed("text")), &entries_);
        // With a group the row numbers differ from the record numbers: entries at records 3 and 7
        // become rows 0 and 1, so the record itself is kept for `go_to_choice`.
        item->setData(Qt::UserRole, static_cast<qlonglong>(entry.record()));
    }
}

void e_reposa::go_to_choice() {
    db::Cursor& entry = session()[service_.reports];
    entry.go(entries_.currentItem()->data(Qt::UserRole).toLongLong());
    // An entry that lacks the wanted variant runs its first one, or else its `reportname`.
    for (const int variant : {variant_, 1, 0}) {
        // Set before the test, because `name_column` goes by it. With `variant_` 3 and a blank
        // third name the loop tries 1 next; 0 stays set even if that name is blank too.
        service_.ncisloreportu = variant;
        if (!entry.trimmed(service_.name_column()).empty()) break;
    }
    if (session().find(service_.cpovaliasbrowser) != nullptr) session().select(service_.cpovaliasbrowser);
}

void e_reposa::enable_buttons() {
    // Filling the list and choosing its first row in `init` also signal row changes; they are
    // ignored until the form is open.
    if (!is_open() || entries_.currentItem() == nullptr) return;
    go_to_choice();
    service_.aktivujreport({}, true);
    const std::string modified = service_.modified_copy();
    revert_.setEnabled(!modified.empty() && runtime().files.is_file(modified));
}

std::function<void()> e_reposa::doing(std::function<void()> operation) {
    return [this, operation = std::move(operation)] {
        activate();
        go_to_choice();
        // Runs when the action is left, so the revert button follows a modified copy that the
        // operation has just made or removed.
        const Finally afterwards([this] { enable_buttons(); });
        operation();
    };
}

}  // namespace virmo::printing
