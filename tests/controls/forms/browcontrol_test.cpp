/*
 * Drives a browcontrol with clicks and keys and compares what the grid shows, what the control's
 * members hold and what has reached the table. The fixture names the table, the columns and the
 * key; a test then switches on the modes it needs and calls start, which adds rows, shows the
 * control and initialises it. Changes pass from a text box or a grid cell through the buffered
 * cursor to the table, or to a memo field of another cursor. The last test repeats inline editing
 * against a server, without the fixture.
 */
#include "controls/forms/browcontrol.h"

#include "host_form.h"
#include "support/server_company/server_company.h"

namespace virmo::controls {
namespace {

using namespace test;

struct BrowControl : HostForm {
    BrowControl() {
        session.ensure_table(
            "sklady", db::parse_fields("kod C(2), nazov C(12), suma N(8,2), citlac L, hlavny L, obr C(12)"));
        // With table buffering a change stays in this session until it is committed, which lets a
        // test tell a saved change from a pending one.
        session.open("sklady").set_buffering(db::Buffering::optimistic_table);
        brow.cdaba = "sklady";
        brow.cpolia = "nazov,suma";
        brow.chlavpolia = "Názov,Suma";
        brow.csirpolia = "150,80";
        brow.cpolekey = "kod";
        brow.lukazcommand = true;
        brow.zmenahodnoty = [this] { choices.push_back(brow.vhodnota); };
    }

    db::Cursor& rows() { return session["sklady"]; }
    // Modes must be set before this call, because init comes at its end. The key is the first two
    // letters of the name, so Košice has Ko, and Nitra is the one row without a picture.
    void start(const Lines& names = {"Žilina", "Košice", "Nitra"}) {
        for (const std::string& name : names) {
            rows().append({{"kod", text::left(name, 2)},
                           {"nazov", name},
                           {"suma", 1.5_d},
                           {"obr", name == "Nitra" ? "" : "folder"}});
        }
        // Nothing may be pending when the control takes the cursor over.
        rows().commit();
        show(brow);
        brow.init();
    }
    void edit_inline(const std::string& field) {
        brow.ljednoform = true;
        brow.txtzad1.controlsource = field;
        brow.txtzad1.setGeometry(368, 120, 84, 22);
        brow.txtzad1.show();
    }
    // F2 opens an editor inside the cell and moves the focus to it, so the keys go to whichever
    // widget has the focus then, not to the grid.
    void type_into_cell(int row, int column, const char* keys) {
        click_row(brow.grid, row, Qt::LeftButton, column);
        press(brow, Qt::Key_F2);
        QTest::keyClicks(form.focusWidget(), keys);
        press(brow, Qt::Key_Return);
        settle();
    }
    /// What a colleague sees.
    Lines stored(std::string_view fields) {
        // A second workstation on the same drives opens the table for itself and so cannot see
        // changes that are still buffered here.
        return lines_of(Workstation(drives).session.open("sklady"), fields, db::without_deleted());
    }

    browcontrol brow{form};
    Lines choices;
};

TEST_F(BrowControl, FollowsTheUsersMovesAndTicks) {
    brow.lcicheck = brow.lciobrazky = brow.lpicturecmd = true;
    start();
    // Starting up may already have reported a choice; from here on just the user's moves count.
    choices.clear();

    tick_row(brow.grid, 1);
    press(brow, Qt::Key_Right);
    screenshot(form, "browcontrol");

    EXPECT_EQ(shown(brow.grid), (Lines{"[ ]|Žilina|1.50|", "[x]|Košice|1.50|", "[ ]|Nitra|1.50|"}));
    EXPECT_EQ(brow.grid.columnWidth(0), 75);
    EXPECT_EQ(choices, (Lines{"Ko", "Ko", "Ko"}));
    const QImage painted = brow.grid.viewport()->grab().toImage();
    // Column 3 holds the pictures. Row 0 names one and row 2 does not, so the two cells must
    // differ in the middle.
    EXPECT_NE(painted.pixelColor(cell_of(brow.grid, 0, 3).center()),
              painted.pixelColor(cell_of(brow.grid, 2, 3).center()));

    // The sign # means "not equal" here. The picture of the remaining current row is then shown,
    // its name completed with .bmp.
    rows().set_filter("nazov # 'Nitra'");
    brow.refreshobr();
    EXPECT_EQ(brow.ctgrobr.cpicture.get(), "folder.bmp");
}

TEST_F(BrowControl, TheScrollBarAndTheButtonsFollowTheRowCount) {
    start({});
    QTest::mouseClick(brow.grid.viewport(), Qt::RightButton);
    // With no row to work on, changing and removing are disabled, shown here by the brackets,
    // while adding stays possible.
    EXPECT_EQ(menu_entries(), (Lines{"(Upraviť   )", "", "Pridať   ", "(Odobrať   )"}));
    open_menu().close();

    rows().append();
    // There is one row: a limit of 1 is not exceeded and needs no scroll bar, a limit of 0 is.
    for (const auto& [limit, scrolls] : {std::pair(1, false), std::pair(0, true)}) {
        brow.nmaxbezscrollbaru = limit;
        brow.naplnobsah();
        EXPECT_EQ(brow.grid.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn, scrolls);
        EXPECT_TRUE(brow.cmdvymaz.isEnabled());
    }
}

TEST_F(BrowControl, InlineChangesAreCommittedAndOnlyTheFirstRowBecomesTheDefault) {
    edit_inline("nazov");
    brow.lcidefault = true;
    brow.cpolebold = "hlavny";
    // Runs before a save, so the key follows the name that was typed: when Košice becomes Prešov,
    // its code changes from Ko to Pr.
    brow.ulozbefore = [this] { brow.edit_values.set("kod", text::left(brow.txtzad1.value(), 2)); };
    start({});

    for (const char* name : {"Žilina", "Košice"}) {
        click(form, "Pridať");
        type(brow.txtzad1, name);
        click(form, "Uložiť");
    }
    // The row added last is still the current one, so this edits Košice and leaves Žilina alone.
    click(form, "Upraviť");
    type(brow.txtzad1, "Prešov");
    screenshot(form, "browcontrol_inline");
    click(form, "Uložiť");

    EXPECT_EQ(stored("kod,nazov"), (Lines{"Ži|Žilina", "Pr|Prešov"}));
    EXPECT_EQ(shown(brow.grid), (Lines{"Žilina|0.00!", "Prešov|0.00"}));
}

TEST_F(BrowControl, AnOpenEditEndsWithItsRow) {
    edit_inline("nazov");
    start();
    click_row(brow.grid, 2);
    click(form, "Upraviť");
    type(brow.txtzad1, "Dropped");

    // Removing the row has to end the edit as well, otherwise the typed text could land in Košice,
    // which becomes current once the last row is gone.
    click(form, "Odobrať");

    EXPECT_EQ(shown(brow.grid), (Lines{"Žilina|1.50", "Košice|1.50"}));
    EXPECT_FALSE(brow.cmduloz.isEnabled());
    EXPECT_EQ(brow.txtzad1.value(), "Košice");
    EXPECT_EQ(brow.vhodnota.get(), "Ko");
    EXPECT_TRUE(brow.lbolazmena);
}

TEST_F(BrowControl, ABareFormNameIsOpenedWithTheAlias) {
    std::vector<std::vector<Value>> calls;
    // The form answers false on both calls. After adding, that counts as no change; after editing,
    // lbolazmena is set all the same.
    runtime.define_form("e_sklad", [&](Arguments arguments) {
        calls.emplace_back(arguments.begin(), arguments.end());
        return Value(false);
    });
    brow.cprgpridaj = brow.cprguprav = " e_sklad";
    start();

    click(form, "Pridať");
    EXPECT_FALSE(brow.lbolazmena);
    double_click_row(brow.grid, 1);
    EXPECT_TRUE(brow.lbolazmena);
    // Adding passes two extra true values after the alias, editing passes the alias alone. The
    // blank before the form's name does no harm.
    EXPECT_EQ(calls, (std::vector<std::vector<Value>>{{"sklady", true, true}, {"sklady"}}));
}

TEST_F(BrowControl, DirectEditingOpensOnlyTheNamedColumnsAndRefusesWhatDoesNotFit) {
    brow.ldirectedit = true;
    brow.lcommandvpravo = false;
    brow.cmodipolia = "suma";
    start({"Žilina", "Košice"});

    // The name is not among the editable columns, so x is lost. Ten digits do not fit into N(8,2),
    // so the sum stays 1.50. In the new third row the decimal comma is understood and gives 7.25.
    type_into_cell(0, 0, "x");
    type_into_cell(0, 1, "1234567890");
    click(form, "Pridať");
    type_into_cell(2, 1, "7,25");
    screenshot(form, "browcontrol_direct");

    EXPECT_EQ(lines_of(rows(), "nazov,suma"), (Lines{"Žilina|1.50", "Košice|1.50", "|7.25"}));
}

TEST_F(BrowControl, AMemoListIsWrittenAfterACellEditAndARemoval) {
    db::Cursor& owner = session.create_cursor("firma", db::parse_fields("ucty M"));
    // Each line of the memo becomes a row of the grid, so no rows are added through start.
    owner.append({{"ucty", "111\r\n222\r\n"}});
    brow.lcijezdrojmemo = brow.ldirectedit = true;
    brow.memoeng.cmenozdroj = "firma.ucty";
    brow.cpolia = brow.cpolekey = brow.cmodipolia = "pole";
    start({});

    // The refused entry must leave the memo untouched; the accepted one replaces the second line
    // and is written at once, without a save button.
    type_into_cell(1, 0, "3,4");
    EXPECT_EQ(owner.text("ucty"), "111\r\n222\r\n");
    type_into_cell(1, 0, "333");
    EXPECT_EQ(owner.text("ucty"), "111\r\n333\r\n");
    click_row(brow.grid, 0);
    click(form, "Odobrať");
    EXPECT_EQ(owner.text("ucty"), "333\r\n");
    EXPECT_EQ(text::trim(brow.vhodnota.get()), "333");
}

TEST_F(BrowControl, ALongTableIsReadOnlyWhereItIsShown) {
    for (int i = 0; i < 5000; ++i) rows().append({{"suma", i}});
    int reads = 0;
    // Counts how often the second column is computed, which stands for how many rows the grid
    // reads.
    runtime.define_program("citaj", [&](Arguments) { return Value(++reads); });
    brow.cpolia = "suma,citaj()";
    start({});

    QTest::keyClick(&brow.grid, Qt::Key_End, Qt::ControlModifier);
    brow.grab();

    EXPECT_EQ(rows().record(), 5000);
    // Zero would mean that nothing was drawn at all; 5000 or more would mean that the jump to the
    // end went through the whole table.
    EXPECT_THAT(reads, testing::AllOf(testing::Gt(0), testing::Lt(500)));
}

TEST(BrowControlOnAServer, InlineChangesReachTheServerAndTheRowsAreReadAfresh) {
    // There is no fixture here to start Qt, so this must come before the first widget is made.
    start_qt();
    Installation installation;
    ServerCompany company(installation);
    AppWorkstation pc = installation.workstation();
    company.enter(pc);
    gui::Form form(pc.runtime, "host");
    browcontrol brow(form);
    brow.cdaba = "pdennik";
    brow.cpolia = brow.txtzad1.controlsource = "pdoklad";
    brow.ljednoform = true;
    brow.init();

    brow.cmdpridat.click();
    type(brow.txtzad1, "A1");
    // Another row arrives on the server while the edit is open. The grid can show it after the
    // save only if the rows are read again.
    company.database.execute("INSERT INTO [pdennik] ([pdoklad], [primkey]) VALUES ('A0', 7)");
    brow.cmduloz.click();
    EXPECT_THAT(shown(brow.grid), testing::UnorderedElementsAre("A0", "A1"));

    // Row 1 has to be A1, since the last check expects A0 to be unchanged.
    brow.grid.selectRow(1);
    brow.cmduprav.click();
    type(brow.txtzad1, "B1");
    brow.cmduloz.click();
    EXPECT_EQ(company.lines("SELECT [pdoklad] FROM [pdennik] ORDER BY [pdoklad]"), (Lines{"A0", "B1"}));
}

}  // namespace
}  // namespace virmo::controls
