/*
 * Fills a tree widget from a table and turns the user's choices back into table moves and a tag. A
 * fill stores the nodes in `nodes_` and gives each item its index there, so items and nodes must
 * be replaced together. Choosing an item seeks its row by key, sets `cpoletag` and assigns
 * `vhodnota`, whose hook calls the host only when the tag differs. While `filling_` is set, the
 * handlers for choices and ticks do nothing.
 */
#include "controls/forms/treeviewcontrol.h"

#include <QMenu>
#include <QMouseEvent>

#include "controls/cell_text.h"
#include "controls/forms/drops.h"
#include "controls/host_form.h"
#include "frame/opendbf.h"
#include "platform/gui/menus.h"
#include "platform/gui/pictures.h"

namespace virmo::controls {
namespace {

constexpr int position_role = Qt::UserRole;

// Padding is cut from texts so that "A1 " and "A1" count as the same tag.
Value trimmed(const Value& value) {
    return value.is_text() ? Value(text::trim(value.text())) : value;
}

/// The field that the row says its tag stands for; empty when it says nothing.
std::string own_tag_field(const db::Row& row) {
    return row.has("cdabatag", Type::text) ? row.trimmed("cdabatag") : "";
}

}  // namespace

treeviewcontrol::treeviewcontrol(gui::Form& form) : QWidget(&form), form_(form) {
    oletree.setHeaderHidden(true);
    oletree.setUniformRowHeights(true);
    // Mouse events of a scrolling view arrive at its viewport, so a filter on the tree itself
    // would miss them.
    oletree.viewport()->installEventFilter(this);
    pass_drops_on(*oletree.viewport(), form.runtime());
    setFocusProxy(&oletree);

    vhodnota.on_assign = [this](const Value& tag) { change_tag(tag); };
    // The keys choose as the mouse does, and the node that a fill has selected can still be clicked.
    gui::on(oletree, &QTreeWidget::currentItemChanged, [this] { choose(oletree.currentItem()); });
    // A press on another node raises both signals and runs `choose` twice; the second time
    // `change_tag` finds the same tag and stays silent.
    gui::on(oletree, &QTreeWidget::itemPressed, [this](QTreeWidgetItem* item, int) { choose(item); });
    gui::on(oletree, &QTreeWidget::itemChanged, [this](QTreeWidgetItem* item, int) { store_tick(*item); });
}

void treeviewcontrol::init() {
    oletree.setFont(QFont(gui::to_qt(font)));
    naplnobsah();
    upravvelkost();
}

bool treeviewcontrol::naplnobsah() {
    if (text::is_blank(cdaba)) return false;

    const runtime::SessionGuard in_session(form_.runtime(), form_.session());
    cdaba = host::path::stem(text::trim(cdaba));
    db::Cursor& table = frame::require_dbf(form_.runtime(), cdaba);
    // Past the last row there is no current key to select by, so the first row is taken.
    if (table.at_end()) table.top();

    // Clearing the tree and setting its current item raise signals too. Without this flag they
    // would move the table and look up items in a `nodes_` that does not match them yet.
    const Override by_program(filling_, true);
    // The form is painted once, when the tree is whole.
    form_.setUpdatesEnabled(false);
    const Finally repaint([this] { form_.setUpdatesEnabled(true); });
    oletree.clear();
    alias_ = cdaba;
    // A copy is kept because `choose` overwrites `cpoletag`, while the tags are still read from
    // the field of this fill.
    tag_field_ = text::trim(cpoletag);
    tree_.emplace(table, cpolekey, cpoleparent, tag_field_);
    nodes_ = tree_->nodes(table, !lzakazorderkey);
    // On record 1 the first node in tree order is selected, which need not be that record's own
    // node when the rows are sorted by key.
    show_nodes(table.record() == 1 || lvzdyhore ? "" : tree_->key_of(table));
    return true;
}

QTreeWidgetItem* treeviewcontrol::item_of(const db::Row& row) const {
    auto item = std::make_unique<QTreeWidgetItem>();
    item->setText(0, gui::to_qt(cell_text(form_.runtime().formats, row.value(cpoletext), 0)));
    item->setToolTip(0, item->text(0));
    if (const std::string own = own_tag_field(row);
        !own.empty() && !text::equal_ignoring_case(own, tag_field_)) {
        // Blue marks a row whose `cdabatag` names another field than the fill's; case does not
        // matter.
        item->setForeground(0, QColor(Qt::blue));
    }
    if (row.has(cpoleimage, Type::text))
        item->setIcon(0, gui::icon(form_.runtime().files, row.trimmed(cpoleimage)));
    if (!cpolecheck.empty()) item->setCheckState(0, row.flag(cpolecheck) ? Qt::Checked : Qt::Unchecked);
    return item.release();
}

void treeviewcontrol::show_nodes(const std::string& selected_key) {
    std::vector<QTreeWidgetItem*> items;
    std::size_t selected = 0;
    for (const CodeTree::Node& node : nodes_) {
        if (node.key == selected_key) selected = items.size();
        QTreeWidgetItem* item = item_of(node.row);
        // The parent is looked up by index among the items already made, so `nodes_` must list a
        // parent before its children.
        item->setData(0, position_role, static_cast<qulonglong>(items.size()));
        (node.parent ? items[*node.parent] : oletree.invisibleRootItem())->addChild(item);
        items.push_back(item);
    }
    // Expansion arrows are shown only if some node has a parent: 5 top items out of 5 make a plain
    // list, 2 out of 5 a tree.
    oletree.setRootIsDecorated(oletree.topLevelItemCount() < std::ssize(items));
    if (items.empty()) return;
    oletree.setCurrentItem(items[selected]);
    oletree.scrollToItem(items[selected]);
}

const CodeTree::Node& treeviewcontrol::node_of(const QTreeWidgetItem& item) const {
    return nodes_.at(item.data(0, position_role).toULongLong());
}

db::Cursor* treeviewcontrol::seek(const CodeTree::Node& node) {
    db::Cursor& table = form_.session().select(alias_);
    // The search goes by key, and among rows with equal keys the first one wins.
    const auto row =
        table.first(db::where([&](const db::Row& each) { return tree_->key_of(each) == node.key; }));
    if (!row) return nullptr;
    table.go(row->record());
    return &table;
}

void treeviewcontrol::choose(const QTreeWidgetItem* item) {
    if (filling_ || item == nullptr) return;

    const CodeTree::Node& node = node_of(*item);
    if (const db::Cursor* table = seek(node); table != nullptr && table->has("cdabatag", Type::text)) {
        const std::string own = own_tag_field(*table);
        // This must come before `vhodnota` is assigned, since that may call the host, which can
        // then read the matching `cpoletag`.
        cpoletag = own.empty() ? tag_field_ : own;
    }
    // The tag is assigned even when `seek` found no row.
    vhodnota = tag_field_.empty() ? Value("") : trimmed(node.row.value(tag_field_));
}

void treeviewcontrol::store_tick(const QTreeWidgetItem& item) {
    if (filling_ || cpolecheck.empty()) return;
    if (db::Cursor* table = seek(node_of(item))) table->set(cpolecheck, item.checkState(0) == Qt::Checked);
}

void treeviewcontrol::change_tag(const Value& tag) {
    // The new tag is stored before the hook runs, so an assignment made inside the hook is
    // compared with it.
    const bool changed = std::exchange(previous_tag_, trimmed(tag)) != trimmed(tag);
    if (changed && zmenahodnoty) zmenahodnoty();
}

void treeviewcontrol::nodeexpand() {
    if (!lenozn) return oletree.expandAll();
    for (QTreeWidgetItemIterator ticked(&oletree, QTreeWidgetItemIterator::Checked); *ticked != nullptr;
         ++ticked) {
        (*ticked)->setExpanded(true);
    }
}

void treeviewcontrol::shmenuitem() {
    runtime::Menu bars{{"Otvoriť", [this] { nodeexpand(); }}};
    if (lciedit) {
        bars.insert(bars.end(), {{},
                                 {"Pridať záznam"},
                                 {"Upraviť záznam", [this] { call_active_form(form_.runtime(), "uprava"); }},
                                 {"Zrušiť záznam"}});
    }
    // Counted before the host adds its own: 1 entry, or 5 with `lciedit`, the separator included.
    npocbar = static_cast<int>(bars.size());
    if (shdoplitem) shdoplitem(bars);
    if (QMenu* menu = gui::pop_up(*this, QCursor::pos(), bars, form_.runtime().files)) {
        gui::on(*menu, &QMenu::aboutToHide, *this, [this] { nmousestlac = 1; });
    }
}

/// The right button opens the menu and is kept from the view, which would choose the node.
bool treeviewcontrol::eventFilter(QObject*, QEvent* event) {
    const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
    // Plain moves carry no button and go on to the view.
    if (mouse == nullptr || mouse->button() == Qt::NoButton) return false;

    const bool right = mouse->button() == Qt::RightButton;
    if (event->type() == QEvent::MouseButtonPress) nmousestlac = right ? 2 : 1;
    // The menu opens on release and only over a node, but right clicks on empty space are
    // swallowed as well.
    if (right && event->type() == QEvent::MouseButtonRelease && oletree.itemAt(mouse->pos()) != nullptr) {
        gui::respond(*this, [this] { shmenuitem(); });
    }
    return right;
}

}  // namespace virmo::controls
