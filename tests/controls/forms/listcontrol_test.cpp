/*
 * Drives listcontrol through clicks, keys and menus on a host form and checks what it lists, which
 * choices it reports and what it writes back. The fixture fills a cursor with three rows, the
 * second marked hidden, and sets default properties. A test changes the properties it needs, calls
 * start() and compares items(), the text of the visible rows, with the expected lines.
 */
#include "controls/forms/listcontrol.h"

#include <QHeaderView>

#include "host_form.h"

namespace virmo::controls {
namespace {

using namespace test;

struct ListControl : HostForm {
    explicit ListControl(std::string name = "host") : HostForm(std::move(name)) {
        rows.append({{"nazov", "Žilina"}, {"suma", 12.5_d}, {"platny", true}, {"datum", Date(2025, 3, 12)}});
        rows.append({{"nazov", "Skrytý"}, {"neukazovat", true}});
        rows.append({{"nazov", "Košice"}, {"suma", 7}, {"hlavny", "A"}, {"obr", "folder.bmp"}});
        list.cdaba = "sklady";
        list.cpolia = "nazov,suma";
        list.chlavpolia = "Názov,Suma";
        list.csirpolia = "150";
        list.cpovtyp = "3";
        list.lukazcommand = true;
        list.zmenahodnoty = [this] { choices.push_back(list.vhodnota); };
    }

    void start() {
        // The form lays the list out before init() runs, so olelist() already has the width that
        // the column checks refer to.
        show(list);
        list.init();
        settle();
    }
    void edit_inline(const Lines& fields) {
        list.ljednoform = true;
        list.txtzad1.controlsource = fields[0];
        list.txtzad2.controlsource = fields[1];
        list.txtzad1.setGeometry(2, 2, 148, 22);
        list.txtzad2.setGeometry(152, 2, 100, 22);
        list.txtzad1.show();
        list.txtzad2.show();
    }
    Lines items() { return shown(list.olelist()); }

    db::Cursor& rows = session.create_cursor(
        "sklady", db::parse_fields("nazov C(12), suma N(8,3), platny L, datum D, hlavny C(1), neukazovat L, "
                                   "obr C(12), id I AUTOINC"));
    listcontrol list{form};
    Lines choices;
};

TEST_F(ListControl, ListsTheRowsThatAreNotHidden) {
    list.cpolia = "nazov, suma,platny,datum";
    list.chlavpolia = "Názov,Suma,Platný,Dátum";
    // The first three widths make 120 + 70 + 60 = 250. The fourth column ignores its 10 and takes
    // what is left minus 5, and 999 belongs to no column.
    list.csirpolia = "120,70,60,10,999";
    list.cpolebold = "hlavny";
    list.lpicturecmd = true;
    start();
    screenshot(form, "listcontrol");

    EXPECT_EQ(items(), (Lines{"Žilina|12.500|A|12.03.25", "Košice|7.000|N|!"}));
    EXPECT_EQ(list.header().sectionSize(3), list.olelist().width() - 250 - 5);
    EXPECT_FALSE(list.cmduprav.isEnabled());

    list.lzobrneukazovat = true;
    // Three rows now exceed this limit of 2, so the last column gives up another 20.
    list.nmaxbezscrollbaru = 2;
    list.naplnobsah(true);
    EXPECT_EQ(items().size(), 3U);
    EXPECT_EQ(list.header().sectionSize(3), list.olelist().width() - 250 - 5 - 20);
    EXPECT_TRUE(list.cmduprav.isEnabled());
}

TEST_F(ListControl, AClickOrAKeyChoosesARowAndOnlyAChangeIsTold) {
    start();
    click_row(list.olelist(), 0);
    click_row(list.olelist(), 0);
    press(list, Qt::Key_Down);
    list.vhodnota = "";

    // The second click on row 0 adds nothing, Down skips the hidden record 2, and clearing
    // vhodnota is silent and leaves the table on record 3.
    EXPECT_EQ(choices, (Lines{"1_", "3_"}));
    EXPECT_EQ(rows.record(), 3);
    EXPECT_TRUE(list.cmdvymaz.isEnabled());
}

TEST_F(ListControl, TheItemMenuRemovesTheClickedRowWhateverTheKeyIs) {
    list.cpolekey = "alltrim(nazov)";
    list.lukazpridat = false;
    // npocbar is read while the menu is built: with adding switched off, two bars precede this
    // one, so its caption is 2.
    list.shdoplnitem = [this](runtime::Menu& bars) { bars.push_back({std::to_string(list.npocbar), [] {}}); };
    bool allowed = false;
    // exchange() returns the old value, so the first removal is refused and the second allowed.
    list.vymazbefore = [&] { return std::exchange(allowed, true); };
    start();

    for (const Lines& left : {Lines{"Žilina|12.500", "Košice|7.000"}, Lines{"Žilina|12.500"}}) {
        click_row(list.olelist(), 1, Qt::RightButton);
        EXPECT_EQ(menu_entries(), (Lines{"Upraviť   ", "Odobrať   ", "2"}));
        click_entry(1);
        EXPECT_EQ(items(), left);
    }
    EXPECT_EQ(choices, Lines{"Košice_"});
}

TEST_F(ListControl, TheViewMenuOffersTheAllowedViews) {
    // A digit permits the menu entry at that position, counted from 0, so the first and third
    // entries are enabled.
    list.cpovtyp = "02";
    list.lciobrazky = true;
    list.cpoleicon = list.cpolemicon = "obr";
    list.defaikona = "text.bmp";
    start();
    screenshot(form, "listcontrol_icons");
    const auto has_picture = [&](int row) {
        return list.olelist().model()->index(row, 0).data(Qt::DecorationRole).isValid();
    };
    // Row 0 has an empty obr and gets defaikona here; in the list view only the row with its own
    // picture still has one.
    EXPECT_TRUE(has_picture(0) && has_picture(1));

    QTest::mouseClick(list.olelist().viewport(), Qt::RightButton, {}, {250, 120});
    EXPECT_EQ(menu_entries(), (Lines{"*Veľké ikony", "(Malé ikony)", "Zoznam", "(Detail)"}));
    click_entry(2);
    EXPECT_EQ(list.view(), listcontrol::View::list);
    EXPECT_TRUE(!has_picture(0) && has_picture(1));
}

TEST_F(ListControl, ATickIsWrittenButAMandatoryConditionStays) {
    list.lcicheck = true;
    list.cpolecheck = "platny";
    list.cpolebold = "hlavny";
    list.cdaba = session.adopt("pompodm", session.make_copy(rows)).alias();
    start();

    // The first tick clears platny in record 1. The second hits the row whose hlavny is A, which
    // keeps its box and raises the message.
    tick_row(list.olelist(), 0);
    tick_row(list.olelist(), 1);

    EXPECT_EQ(items(), (Lines{"[ ]Žilina|12.500", "[ ]Košice|7.000!"}));
    EXPECT_FALSE(session["pompodm"].fetch(1).flag("platny"));
    EXPECT_EQ(pc.dialogs.texts(), Lines{"Podmienka je povinná a nemôže byť zrušená..."});
}

TEST_F(ListControl, InlineChangesStayInTheBufferAndABadNumberIsNotStored) {
    // Table buffering holds saved edits back from the table, which lets revert() at the end
    // restore the three original names.
    rows.set_buffering(db::Buffering::optimistic_table);
    edit_inline({"nazov", "suma"});
    start();

    click(form, "Pridať");
    type(list.txtzad1, "Nitra");
    // 1x is no number, so the save adds no row and the entry stays open for 1,25, which is stored
    // as 1.250.
    type(list.txtzad2, "1x");
    click(form, "Uložiť");
    EXPECT_EQ(items().size(), 2U);
    type(list.txtzad2, "1,25");
    screenshot(form, "listcontrol_inline");
    click(form, "Uložiť");

    double_click_row(list.olelist(), 0);
    type(list.txtzad1, "Martin");
    click(form, "Uložiť");
    // Clicking another row before saving abandons this edit, so Dropped never reaches the list.
    click(form, "Upraviť");
    type(list.txtzad1, "Dropped");
    click_row(list.olelist(), 1);

    EXPECT_EQ(items(), (Lines{"Martin|12.500", "Košice|7.000", "Nitra|1.250"}));
    EXPECT_FALSE(list.cmduloz.isEnabled() || list.txtzad1.isEnabled());
    rows.revert();
    EXPECT_EQ(lines_of(rows, "nazov"), (Lines{"Žilina", "Skrytý", "Košice"}));
}

TEST_F(ListControl, AMemoListIsWrittenAfterEveryChange) {
    db::Cursor& owner = session.create_cursor("firma", db::parse_fields("ucty M"));
    owner.append();
    list.lcijezdrojmemo = list.lcidefault = true;
    list.memoeng.cmenozdroj = "firma.ucty";
    list.memoeng.ccurmenapoli = "ucet,banka,hlavny";
    list.memoeng.ccurvelkpoli = "10,10,1";
    list.cpolia = "ucet,banka";
    list.cpolebold = "hlavny";
    edit_inline({"ucet", "banka"});
    start();

    for (const char* account : {"111", "222"}) {
        click(form, "Pridať");
        type(list.txtzad1, account);
        click(form, "Uložiť");
    }
    // The first account gets the default mark A by itself; the second is stored without one.
    EXPECT_EQ(owner.text("ucty"), "111,,A\r\n222,,\r\n");

    double_click_row(list.olelist(), 1);
    // The text fits the width of 10, but its comma would split it into two fields in the memo. The
    // save is refused and the memo stays untouched.
    type(list.txtzad2, "VÚB, a.s.");
    click(form, "Uložiť");
    EXPECT_TRUE(list.cmduloz.isEnabled() && list.txtzad2.hasFocus());
    EXPECT_EQ(owner.text("ucty"), "111,,A\r\n222,,\r\n");
    type(list.txtzad2, "VÚB");
    click(form, "Uložiť");
    // With the accepted save the mark moves to 222, and 111 is written with N so that one row
    // holds A.
    EXPECT_EQ(owner.text("ucty"), "111,,N\r\n222,VÚB,A\r\n");

    click_row(list.olelist(), 0);
    click(form, "Odobrať");
    EXPECT_EQ(owner.text("ucty"), "222,VÚB,A\r\n");

    // The new record becomes the current one, so refresh() reads its memo in place of the old.
    owner.append({{"ucty", "333,TB,A"}});
    list.refresh();
    EXPECT_EQ(items(), Lines{"333|TB!"});
}

TEST_F(ListControl, AnAddFormThatGivesFalseIsCancelled) {
    bool confirmed = false;
    runtime.define_form("e_sklad", [&](Arguments arguments) {
        // The row is appended before the form answers, so false has to take it out again. After
        // true it stays and is selected as the third visible row.
        rows.append({{"nazov", arguments[0]}});
        return Value(std::exchange(confirmed, true));
    });
    list.cprgpridaj = " do form e_sklad with 'Nový'";
    start();

    click(form, "Pridať");
    EXPECT_EQ(items().size(), 2U);
    click(form, "Pridať");
    EXPECT_EQ(list.selected(), 3);
}

// On a form named M_PRAC the list has no rows after start(); naplnobsah() has to be called for
// them.
struct ListOfEmployees : ListControl {
    ListOfEmployees() : ListControl("M_PRAC") {}
};

TEST_F(ListOfEmployees, StaysEmptyUntilItsFormFillsIt) {
    start();
    EXPECT_EQ(items(), Lines{});
    list.naplnobsah();
    EXPECT_EQ(items().size(), 2U);
}

}  // namespace
}  // namespace virmo::controls
