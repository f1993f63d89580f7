// The tree navigator and the view choice.

#include "controls/forms/host_form.h"
#include "controls/forms/itemcbocontrol.h"
#include "controls/forms/treeviewcontrol.h"
#include "controls/system_tables.h"

namespace virmo::controls {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The rows come with children before parents, and two have no place: 77 names a parent 7_ that no
// row has, and the second 2 repeats the key 2_. The rest form 1 with 12 and 123 below it, and 2,
// under the root 0_.
struct Tree : test::HostForm {
    Tree() {
        for (const auto& [code, parent] :
             {std::pair{"12", "1_"}, {"2", "0_"}, {"123", "12_"}, {"1", "0_"}, {"77", "7_"}, {"2", "1_"}}) {
            groups.append({{"kod", code},
                           {"key", fmt::format("{}_", code)},
                           {"parent", parent},
                           {"text", fmt::format("Skupina {}", code)},
                           {"image", "folder"}});
        }
        // Appending leaves the cursor on the last row; the menu test relies on starting at record
        // 1.
        groups.top();
        tree.cdaba = "DATA\\skupiny.dbf";
        tree.cpoletag = "kod";
        tree.zmenahodnoty = [this] { chosen.push_back(tree.vhodnota); };
    }

    void start() {
        tree.init();
        show(tree);
    }

    /// Those that can be seen, with a dot for each level.
    test::Lines nodes() {
        test::Lines lines;
        // itemBelow() walks visible items only, so the children of a closed node are not listed.
        // It gives null after the last item, and an empty tree starts with null.
        for (auto* item = tree.oletree.topLevelItem(0); item != nullptr;
             item = tree.oletree.itemBelow(item)) {
            std::string line = gui::from_qt(item->text(0));
            for (const auto* above = item->parent(); above != nullptr; above = above->parent())
                line.insert(0, ".");
            lines.push_back(line);
        }
        return lines;
    }

    db::Cursor& groups = session.create_cursor(
        "skupiny",
        db::parse_fields("kod C(3), key C(4), parent C(4), text C(20), image C(8), ozn L, cdabatag C(10)"));
    treeviewcontrol tree{form};
    std::vector<Value> chosen;
};

TEST_F(Tree, ItsMenuOpensEveryLevelAndRowsWithoutAPlaceAreLeftOut) {
    tree.lciedit = true;
    tree.shdoplitem = [](runtime::Menu& bars) { bars.push_back({"Vlastné", [] {}}); };
    start();
    EXPECT_THAT(nodes(), ElementsAre("Skupina 1", "Skupina 2"));

    // Skupina 2 has no children, yet entry 0 of its menu opens the branch of Skupina 1 too. The
    // right click neither reports a choice nor moves the table.
    test::click_row(tree.oletree, 1, Qt::RightButton);
    EXPECT_THAT(test::menu_entries(), ElementsAre("Otvoriť", "", "(Pridať záznam)", "Upraviť záznam",
                                                  "(Zrušiť záznam)", "Vlastné"));
    test::click_entry(0);

    EXPECT_THAT(nodes(), ElementsAre("Skupina 1", ".Skupina 12", "..Skupina 123", "Skupina 2"));
    EXPECT_THAT(chosen, IsEmpty());
    EXPECT_EQ(groups.record(), 1);
    test::screenshot(form, "treeviewcontrol");
}

TEST_F(Tree, ChoosingANodeMovesTheTableAndTellsTheHostOnce) {
    // Only rows with kod 2 name another tag field, so cpoletag stays kod on node 1 and becomes
    // druh on node 2. The value told for node 2 is still its kod.
    groups.set_all({{"cdabatag", "druh"}}, db::where("kod", "2"));
    start();

    test::click_row(tree.oletree, 0);
    test::click_row(tree.oletree, 0);
    EXPECT_EQ(std::pair(groups.trimmed("kod"), tree.cpoletag),
              std::pair(std::string("1"), std::string("kod")));

    test::press(tree.oletree, Qt::Key_Down);
    EXPECT_EQ(tree.cpoletag, "druh");
    EXPECT_EQ(tree.oletree.currentItem()->foreground(0).color(), QColor(Qt::blue));
    EXPECT_THAT(chosen, ElementsAre("1", "2"));
}

TEST_F(Tree, ATickIsWrittenToItsRowAndAFillSelectsTheCurrentOne) {
    tree.cpolecheck = "ozn";
    // The fill selects node 2 because the table stands on record 2. The tick on node 1 must still
    // go to its own row and not to this current one.
    groups.go(2);
    start();
    EXPECT_EQ(tree.oletree.currentIndex().row(), 1);

    test::tick_row(tree.oletree, 0);

    EXPECT_THAT(test::lines_of(groups, "kod", db::where("ozn", true)), ElementsAre("1"));
}

TEST_F(Tree, AFlatTableWithNumbersDoesNotFlattenTheNextOne) {
    // This table has no key or parent field, so its rows are listed flat. The number 5 is reported
    // as a number, not as text.
    session.create_cursor("sklady", db::parse_fields("cislo N(3), text C(9)"))
        .append({{"cislo", 5}, {"text", "Hlavný"}});
    tree.cdaba = "sklady";
    tree.cpoletag = "cislo";
    start();
    test::click_row(tree.oletree, 0);
    EXPECT_THAT(chosen, ElementsAre(5));
    EXPECT_FALSE(tree.oletree.rootIsDecorated());

    tree.cdaba = "skupiny";
    tree.cpoletag = "kod";
    tree.naplnobsah();
    // Only the two roots show; a leftover flat mode would list the nested rows beside them.
    EXPECT_THAT(nodes(), ElementsAre("Skupina 1", "Skupina 2"));
}

struct ViewChoice : test::HostForm {
    ViewChoice() {
        runtime.variables.set("e_jazyk", "SK");
        // The apostrophe would end a quoted string early if the name were pasted into an
        // expression. 1=2 is never true, so this item is left out, and o'kno2 must not match
        // merely because it begins with o'kno.
        items.append({{"kmendbf", "o'kno"}, {"zobrdbf", "nikdy"}, {"text", "Nikdy"}, {"podmienka", "1=2"}});
        items.append({{"kmendbf", "o'kno"}, {"zobrdbf", "roky"}, {"text", "{rrrr} a {rrrr-1}"}});
        items.append({{"kmendbf", "o'kno2"}, {"zobrdbf", "iny"}, {"text", "Iný"}});
        choice.cdaba = "o'kno";
    }

    db::Cursor& items = system_table(runtime, "ecomitem");
    itemcbocontrol choice{form};
    // Doubled braces print single ones. With the clock in 2025 the text is "{rrrr} a 2024": {rrrr}
    // stays and only {rrrr-1} is replaced.
    const std::string years = fmt::format("{{rrrr}} a {}", pc.clock.today().year() - 1);
};

TEST_F(ViewChoice, ListsTheAvailableItemsOfItsTableInTheUsersLanguage) {
    choice.vhodnota = "roky_";
    ASSERT_TRUE(choice.naplnobsah());
    EXPECT_THAT(test::shown(*choice.view()), ElementsAre("Všetky záznamy", "Vymazané záznamy", years));
    EXPECT_EQ(choice.value(), "roky_");

    runtime.variables.set("e_jazyk", "EN");
    // The star shows which texts pass through lncap: the item from the table does, while textall
    // and the caption Deleted records do not.
    runtime.define_program("lncap", [](Arguments words) { return Value("*" + words[0].text()); });
    choice.textall = "Všetko";
    choice.naplnobsah();
    EXPECT_THAT(test::shown(*choice.view()), ElementsAre("Všetko", "Deleted records", "*" + years));

    choice.cdaba = "ziadna";
    choice.zobraz_all = choice.zobraz_del = false;
    EXPECT_FALSE(choice.naplnobsah());
    EXPECT_EQ(choice.count(), 0);
}

TEST_F(ViewChoice, AKeyThatTheOldOneBeginsWithIsNoChange) {
    test::Lines changes;
    choice.zmenahodnoty = [&] { changes.push_back(choice.vhodnota); };
    // ALL_ begins with ALL, and every key begins with the empty one, so just the first and third
    // assignments are told.
    for (const char* key : {"ALL_", "ALL", "DEL_", ""}) choice.vhodnota = key;
    EXPECT_THAT(changes, ElementsAre("ALL_", "DEL_"));
}

}  // namespace
}  // namespace virmo::controls
