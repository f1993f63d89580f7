#pragma once

#include <QTreeWidget>

#include "controls/code_tree.h"
#include "platform/gui/form.h"

namespace virmo::controls {

/// The tree navigator: shows a code table as a tree, keeps the table on the chosen node, and hands that
/// node's tag to its host. A form holds it as a member, sets its properties and hooks, and calls `init`.
class treeviewcontrol : public QWidget {
public:
    explicit treeviewcontrol(gui::Form& form);

    std::string cdaba;                   ///< the table; a fill drops its path and extension
    std::string cpolekey = "key";        ///< field with a node's key
    std::string cpoleparent = "parent";  ///< with its parent's key
    std::string cpoletext = "text";      ///< with its text
    std::string cpoleimage = "image";    ///< with the name of its picture; empty for no pictures
    /// With its tag. In a table that has the field `cdabatag`, choosing a node puts that field's value here.
    std::string cpoletag;
    std::string cpolecheck;       ///< logical field behind the check boxes; empty for no boxes
    std::string font = "Tahoma";  ///< font face
    bool lzakazorderkey = false;  ///< the rows are read in the table's order, not by parent and key
    bool lenozn = false;          ///< `nodeexpand` opens only the ticked nodes
    bool lciedit = false;         ///< the node menu has the entries for records
    bool lvzdyhore = false;       ///< a fill selects the first node, whatever the current row
    int nmousestlac = 1;          ///< button of the last press: 1 left, 2 right
    int npocbar = 0;              ///< entries of the node menu before the host's

    Observed<Value> vhodnota{Value("")};             ///< tag of the chosen node
    std::function<void()> zmenahodnoty;              ///< the tag changed
    std::function<void(runtime::Menu&)> shdoplitem;  ///< adds the host's entries to the node menu

    QTreeWidget oletree{this};  ///< the tree view

    /// The start-up.
    void init();
    /// Fills the tree from the table. False, with the tree as it was, when `cdaba` is empty.
    bool naplnobsah();
    /// Makes the tree view fill the control; also runs on every resize.
    void upravvelkost() { oletree.setGeometry(rect()); }
    /// Expands the nodes.
    void nodeexpand();
    /// Opens the node menu.
    void shmenuitem();

protected:
    void resizeEvent(QResizeEvent*) override { upravvelkost(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* item_of(const db::Row& row) const;
    void show_nodes(const std::string& selected_key);
    const CodeTree::Node& node_of(const QTreeWidgetItem& item) const;
    /// Makes the node's row current. Null, with the table where it was, when the row is gone.
    db::Cursor* seek(const CodeTree::Node& node);
    void choose(const QTreeWidgetItem* item);
    void store_tick(const QTreeWidgetItem& item);
    void change_tag(const Value& tag);

    gui::Form& form_;
    std::optional<CodeTree> tree_;
    std::vector<CodeTree::Node> nodes_;
    /// The table and `cpoletag` of the last fill.
    std::string alias_;
    std::string tag_field_;
    Value previous_tag_ = "";
    bool filling_ = false;
};

}  // namespace virmo::controls
