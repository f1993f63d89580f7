/*
 * Runs the browse form frm_vysled on a company's invoices. The view from the combo box, the node
 * of the tree and the ticked conditions are joined into one filter, which narrows the grid and is
 * published in the variable pfilter. The fixture fills the table through the workstation's
 * session, while the form browses it through its own, so reading the first shows what the form has
 * really written. A test changes the form's members, calls open and then works as a user would.
 * Windows that open during a click are handled by a callback registered beforehand.
 */
#include "controls/forms/frm_vysled.h"

#include <QBuffer>
#include <QListWidget>
#include <QPlainTextEdit>

#include "controls/forms/host_form.h"
#include "support/installation/installation.h"

namespace virmo::controls {
namespace {

using test::shown;
using testing::ElementsAre;
using testing::IsEmpty;

// The settings are in place before start is called, and a test may still replace them until then.
// The lists of columns and widths belong together item by item.
struct Invoices : frm_vysled {
    explicit Invoices(runtime::Runtime& runtime) : frm_vysled(runtime, "faktury") {
        set_caption("Vydané faktúry");
        calias = olecbo.cdaba = "podbfakt";
        ckluc = "primkey";
        // The first four codes fill rows 0 to 3 of the condition list, and the tests tick them by
        // these numbers. p, in lower case, has no row there when the form opens.
        defapodm = "O,N,C,T,p";
        grddefapolia = "faktura,cena";
        grddefavelkost = "100,300";
    }
};

struct Browse : testing::Test, test::WithQt {
    Browse() {
        // Installed first, so that errors in the rest of the set-up are collected too.
        pc.runtime.error_handler = [this](const Error& error) { errors.emplace_back(error.what()); };
        pc.variables.set("e_jazyk", "SK");
        register_browse_forms(pc.runtime);
        pc.open("stredis").append(
            {{"stredisko", "21"}, {"nazov", "Predajňa Žilina"}, {"key", "21_"}, {"parent", "2_"}});
        pc.session.close("stredis");

        // The rows are chosen so that conditions pick different sets: F1 is paid in full, F2 alone
        // reaches 5000, and F3 has a centre below that of F2. F4 is then deleted.
        add("F1", "1", 100, 100);
        add("F2", "2", 6000, 0);
        add("F3", "21", 300, 0);
        add("F4", "2", 400, 0);
        // Marks the row appended last, F4, as deleted; it stays in the table and can be shown by
        // the view of deleted rows.
        invoices.erase();
    }
    // An error that went to the handler would not stop a test by itself, so the list is checked at
    // the end of each one.
    ~Browse() override { EXPECT_THAT(errors, IsEmpty()); }

    void add(const char* number, const char* centre, int amount, int paid) {
        // The count is taken before the append, so the first row gets key 1 and a date in January,
        // the second key 2 and February.
        invoices.append({{"primkey", invoices.record_count() + 1},
                         {"faktura", number},
                         {"stredisko", centre},
                         {"datum", Date(2025, static_cast<int>(invoices.record_count()) + 1, 15)},
                         {"cena", amount},
                         {"ucet_pr", paid}});
    }

    void open() {
        ASSERT_TRUE(form.start());
        test::settle();
    }

    void choose_view(const QString& start) {
        test::click(form.olecbo);
        QAbstractItemView& list = *form.olecbo.view();
        test::screenshot(list, "itemcbocontrol");
        // The entry is found by the start of its text, so the rest of its wording does not matter.
        list.setCurrentIndex(list.model()->index(form.olecbo.findText(start, Qt::MatchStartsWith), 0));
        QTest::keyClick(&list, Qt::Key_Return);
        test::settle();
    }

    void tick_condition(int row) { test::tick_row(form.olefilter.olelist(), row); }
    test::Lines conditions() { return shown(form.olefilter.olelist()); }
    test::Lines rows() { return shown(form.grdgrid); }
    // The form's own cursor. A change that is buffered here does not show in invoices until it is
    // written.
    db::Cursor& browsed() { return form.session()["podbfakt"]; }

    static QWidget& box(const QWidget& dialog, const QString& name) {
        const auto boxes = dialog.findChildren<QLineEdit*>();
        // A box with this name must exist, for the result of the search is used without a check.
        return **std::ranges::find(boxes, name, &QWidget::accessibleName);
    }

    /// A pointer of 16 by 16 pixels: an icon file with the type of a cursor.
    static std::string pointer_file() {
        QImage picture(16, 16, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "ICO");
        // The type is a little-endian number at offset 2 of the header, 1 for an icon and 2 for a
        // cursor, so changing this one byte is enough.
        bytes[2] = 2;
        return bytes.toStdString();
    }

    static void drag(QWidget& splitter, QPoint by) {
        const QPoint hold(2, 2);
        QTest::mousePress(&splitter, Qt::LeftButton, {}, hold);
        QTest::mouseMove(&splitter, hold + by);
        // The point is relative to the splitter, which has followed the pointer by now, so the
        // pointer is again at the place where it took hold.
        QTest::mouseRelease(&splitter, Qt::LeftButton, {}, hold);
    }

    // Declared first and so destroyed last: the error handler in the runtime keeps writing to it.
    // The form comes last, since it needs the runtime for its whole life.
    test::Lines errors;
    test::Installation installation;
    test::AppWorkstation pc = installation.at_company();
    db::Cursor& invoices = pc.open("podbfakt");
    Invoices form{pc.runtime};
};

TEST_F(Browse, AViewANodeAndAConditionNarrowTheRows) {
    open();
    // Four rows were added, but the deleted one does not count.
    EXPECT_EQ(form.olesbar.caption(), "Zobrazených záznamov :        3");
    EXPECT_FALSE(form.oletree.isVisible() || form.tlbbrowser.chktreeview.isEnabled() ||
                 form.tlbbrowser.cmdtlac.isEnabled());

    choose_view("Podľa stredísk");
    test::click_row(form.oletree.oletree, 0);
    test::click_row(form.oletree.oletree, 1);
    // The node for centre 2 also takes in 21, because the filter compares just the first
    // character.
    EXPECT_THAT(rows(), ElementsAre("F2|6000.00", "F3|300.00"));

    tick_condition(2);
    EXPECT_EQ(form.olesbar.caption(), "Zobrazených záznamov :        1");
    // The ticked condition comes before the one from the tree, whatever the order in which the
    // user chose them.
    EXPECT_EQ(pc.variables.text("pfilter"), "CENA>=5000 .AND. LEFT(STREDISKO,1)='2'");
    test::screenshot(form, "frm_vysled");

    // After the first click the tree's condition stands last in the list, already ticked; after
    // the second it is gone from the list and the print mark is last again.
    test::click(form, "Strom");
    EXPECT_EQ(conditions().back(), "[x]Stredisko  2..");
    test::click(form, "Strom");
    EXPECT_EQ(conditions().back(), "[ ]Označené na tlač");

    // Choosing this view drops the node and the ticked condition together.
    choose_view("Všetky");
    EXPECT_EQ(form.pfilter, "");
    EXPECT_EQ(rows().size(), 3);
}

TEST_F(Browse, DeletedRowsShowInTheirOwnViewAndInNoOtherForm) {
    form.grdrecordmark = true;
    open();
    choose_view("Vymazané");

    EXPECT_THAT(rows(), ElementsAre("F4|400.00"));
    EXPECT_THAT(conditions(), IsEmpty());
    EXPECT_EQ(pc.variables.text("e_tlpodm"), "Vymazané záznamy");
    // Showing deleted rows is a setting of the form's session; the workstation's session must go
    // on hiding them.
    EXPECT_TRUE(pc.session.hide_deleted);
    test::screenshot(form, "frm_vysled_deleted");

    choose_view("Všetky");
    EXPECT_EQ(rows().size(), 3);
}

TEST_F(Browse, AMandatoryConditionCannotBeWithdrawn) {
    // The exclamation mark makes the condition mandatory, so it is applied from the start and the
    // click below tries to take it away.
    form.defapodm = "!N";
    open();
    tick_condition(0);

    EXPECT_THAT(pc.dialogs.texts(), ElementsAre("Podmienka je povinná a nemôže byť zrušená..."));
    EXPECT_THAT(conditions(), ElementsAre("[x]Neuhradené!"));
    EXPECT_EQ(rows().size(), 2);

    test::click_row(form.olefilter.olelist(), 0, Qt::RightButton);
    EXPECT_THAT(test::menu_entries(), ElementsAre("Upraviť", "", "Zobraziť príkaz VIRMO"));
    QString filter;
    // Must be set up before the entry is clicked, because the window is worked on while that click
    // is still running.
    test::in_next_window([&](QWidget& window) {
        filter = window.findChild<QPlainTextEdit*>()->toPlainText().trimmed();
        test::screenshot(window, "e_edit");
        test::press(window, Qt::Key_Escape);
    });
    // The separator counts as an entry, so the third one has the number 2.
    test::click_entry(2);
    EXPECT_EQ(filter, "UCET_PR<CENA");
}

TEST_F(Browse, EachPrintMarkReachesTheTableAtOnceAndTheReportGetsTheirFilter) {
    test::Lines printed;
    pc.runtime.define_form("e_reposa", [&](Arguments arguments) {
        // A report would read the filter from the active form in the same way. Trying it on the
        // other session's cursor proves that the marks are in the table and not just in the form's
        // buffer.
        const std::string filter = pc.runtime.active_form()->property("pfilter")->text();
        printed = test::lines_of(invoices, "faktura", db::where_holds(filter));
        printed.push_back(arguments[0].text() + arguments[1].text());
        return Value(true);
    });
    form.crepodaba = "zostavy ";
    pc.variables.set("ltlbnew", true);
    open();

    tick_condition(3);
    test::tick_row(form.grdgrid, 1);
    // Although the condition for marked rows is applied, all three rows stay in the grid, now with
    // a box in front.
    EXPECT_THAT(rows(), ElementsAre("[ ]|F1|100.00", "[x]|F2|6000.00", "[ ]|F3|300.00"));
    // No save was asked for, yet the other session already sees the mark.
    EXPECT_THAT(test::lines_of(invoices, "faktura", db::where("citlac", true)), ElementsAre("F2"));
    EXPECT_FALSE(pc.variables.flag("ltlbnew"));

    test::click(form.tlbbrowser.cmdzrusvsetko);
    // With just the unpaid invoices in the grid, marking all takes F2 and F3 and passes over F1.
    tick_condition(1);
    test::click(form.tlbbrowser.cmdoznvsetko);
    test::click(form.tlbbrowser.cmdtlac);
    // The last item joins both arguments of the report form, "P" and the name without its trailing
    // blank.
    EXPECT_THAT(printed, ElementsAre("F2", "F3", "Pzostavy"));
    form.resize(form.minimumSize());
    test::settle();
    test::screenshot(form, "frm_vysled_marking");

    // Withdrawing the condition has to undo everything it brought: the column, its width, the
    // changed buffering and the buttons for marking.
    tick_condition(3);
    EXPECT_EQ(form.grdpolia + ";" + form.grdvelkost, "faktura,cena;100,300");
    EXPECT_EQ(browsed().buffering(), db::Buffering::optimistic_row);
    EXPECT_FALSE(form.tlbbrowser.cmdoznvsetko.isVisible());
}

TEST_F(Browse, TheMarkColumnIsFoundWhereverTheUserMovedItAndNeverAddedTwice) {
    open();
    tick_condition(3);
    test::in_next_window([](QWidget& chooser) {
        auto& list = *chooser.findChild<QListWidget*>();
        // Moves the mark from first to second place, so the columns are now faktura, citlac, cena.
        list.insertItem(1, list.takeItem(0));
        test::click(chooser, "Zapísať");
    });
    test::click(form.tlbbrowser.cmdpolia);
    tick_condition(1);
    const QRect mark = test::cell_of(form.grdgrid, 1, 1);
    // The box sits at the left of the cell, so the click goes 10 pixels from its edge and not to
    // the centre.
    QTest::mouseClick(form.grdgrid.viewport(), Qt::LeftButton, {}, {mark.left() + 10, mark.center().y()});

    EXPECT_THAT(rows(), ElementsAre("F2|[ ]|6000.00", "F3|[x]|300.00"));
    EXPECT_THAT(test::lines_of(invoices, "faktura", db::where("citlac", true)), ElementsAre("F3"));

    // The column must be removed by its name; dropping the first column would lose faktura and
    // keep the mark.
    tick_condition(3);
    EXPECT_EQ(form.grdpolia, "faktura,cena");
    EXPECT_THAT(text::list_items(form.grdvelkost), testing::SizeIs(2));
    EXPECT_THAT(rows(), ElementsAre("F2|6000.00", "F3|300.00"));
    EXPECT_EQ(browsed().buffering(), db::Buffering::optimistic_row);
    EXPECT_FALSE(form.tlbbrowser.cmdoznvsetko.isVisible());

    // Applied again, the condition puts the column back in first place, once, and the mark on F3
    // has survived.
    tick_condition(3);
    EXPECT_EQ(form.grdpolia, "citlac,faktura,cena");
    EXPECT_THAT(rows(), ElementsAre("[ ]|F2|6000.00", "[x]|F3|300.00"));
}

/// Takes End for itself, as a derived form may, and notes every key that it sees.
struct KeyedInvoices : Invoices {
    using Invoices::Invoices;
    // Returning true keeps the key from the grid, false lets it go on.
    bool preview_key(const QKeyEvent& event) override {
        seen.push_back(event.key());
        return event.key() == Qt::Key_End;
    }
    std::vector<int> seen;
};

TEST_F(Browse, TheFormSeesEachKeyOnceBeforeItsGridAndMayKeepItFromIt) {
    KeyedInvoices keyed(pc.runtime);
    ASSERT_TRUE(keyed.start());
    test::settle();
    const auto current_row = [&] { return keyed.grdgrid.currentIndex().row(); };
    ASSERT_EQ(current_row(), 0);

    QTest::keyClick(&keyed.grdgrid, Qt::Key_Down);
    EXPECT_EQ(current_row(), 1);
    QTest::keyClick(&keyed.grdgrid, Qt::Key_End);
    // End would normally move the grid; the row stays because the form kept the key.
    EXPECT_EQ(current_row(), 1);
    // The grid leaves it to the form, which it reaches once.
    QTest::keyClick(&keyed.grdgrid, Qt::Key_F7);

    EXPECT_THAT(keyed.seen, ElementsAre(Qt::Key_Down, Qt::Key_End, Qt::Key_F7));
}

TEST_F(Browse, TheConditionDialogRefusesAWrongValueAndAppliesTheRest) {
    open();
    test::in_next_window([](QWidget& dialog) {
        test::type(box(dialog, "od"), "1.2.2025");
        test::type(box(dialog, "do"), "31.12.2025");
        // The text is no number, so the first attempt to apply is refused and the dialog stays
        // open. The corrected value then goes in together with the dates entered before.
        test::type(box(dialog, "Suma"), "veľa");
        test::screenshot(dialog, "e_podm");
        test::click(dialog, "Použiť");
        test::type(box(dialog, "Suma"), "300,5");
        test::click(dialog, "Partner");
        test::click(dialog, "Použiť");
    });
    // A click on the list's header opens the dialog, which is why its callback is registered
    // above.
    QTest::mouseClick(form.olefilter.header().viewport(), Qt::LeftButton, {}, {20, 5});

    EXPECT_THAT(pc.dialogs.texts(), ElementsAre("Nesprávna hodnota podmienky: Suma"));
    // The period appears as variable names, not as dates. F1 lies before February and F3, with
    // 300, is below 300.5, so F2 alone is left.
    EXPECT_EQ(form.pfilter, "(DATUM>=zac_ob .and. DATUM<=kon_ob) .AND. CENA>=300.5 .AND. PARTNER=''");
    EXPECT_THAT(rows(), ElementsAre("F2|6000.00"));
}

TEST_F(Browse, TheDetailFormTheSumsAndTheNoteWorkOnTheCurrentRow) {
    // Stands in for the detail form: the first argument "N" asks for a new row, otherwise the
    // current one is changed. Row buffering must be on while it runs, even if the grid works with
    // none.
    pc.runtime.define_form("detail", [&](Arguments arguments) {
        EXPECT_EQ(browsed().buffering(), db::Buffering::optimistic_row);
        arguments[0] == Value("N") ? browsed().append({{"primkey", 9}, {"faktura", "F9"}})
                                   : browsed().set("cena", 1);
        return Value(true);
    });
    // Leaves the cursor on its last row on purpose. The note written afterwards still belongs to
    // key 2, so the form must return to the user's row after the sums.
    pc.runtime.define_program("sucet",
                              [&](Arguments) { return Value(pc.runtime.session().current()->bottom()); });
    db::Cursor& notes = form.session().create_cursor("poznamky", db::parse_fields("primkey I, poznamka M"));
    form.cmenoformdet = "detail";
    form.cprgsuma = "DO sucet";
    form.cdbfpoznamky = "poznamky";
    open();
    // Set to none so that the check after the double click shows the form's own setting being put
    // back.
    browsed().set_buffering(db::Buffering::none);

    test::double_click_row(form.grdgrid, 1);
    EXPECT_EQ(browsed().buffering(), db::Buffering::none);
    test::click(form.tlbbrowser.cmdsuma);
    test::in_next_window([](QWidget& editor) {
        QTest::keyClicks(editor.findChild<QPlainTextEdit*>(), "Pozri zmluva.txt");
        test::click(editor, "Zapísať");
    });
    test::click(form.tlbbrowser.cmdpoznamka);
    EXPECT_THAT(test::lines_of(notes), ElementsAre("2|Pozri zmluva.txt"));

    // Changing F2 was tried without buffering; adding through the method pridaj is tried with it.
    browsed().set_buffering(db::Buffering::optimistic_row);
    (*form.method("pridaj"))({});
    EXPECT_THAT(rows(), ElementsAre("F1|100.00", "F2|1.00", "F3|300.00", "F9|0.00"));
}

TEST_F(Browse, AViewIsReadAgainAfterTheDetailFormChangedItsTable) {
    pc.runtime.define_form("detail", [&](Arguments arguments) {
        // Changes the underlying table through the other session, for the row whose key arrives as
        // the second argument. The view holds its own rows, so the grid would go on showing
        // 6000.00 if it were not read again.
        invoices.set_all({{"cena", 7}}, db::where("faktura", arguments[1]));
        return Value(true);
    });
    form.session().open_container("UCTY");
    form.calias = "odb_fakt";
    form.ckluc = "faktura";
    form.cmenoformdet = "detail";
    open();

    test::double_click_row(form.grdgrid, 1);

    EXPECT_THAT(rows(), ElementsAre("F1|100.00", "F2|7.00", "F3|300.00"));
    // Reading again must not throw the user back to the first row.
    EXPECT_EQ(form.grdgrid.currentIndex().row(), 1);
}

TEST_F(Browse, TheUsersColumnsAndSplitterComeBackNextTime) {
    form.itchodnota = "stredis";
    open();
    EXPECT_EQ(form.olecbo.currentText(), "Podľa stredísk");
    drag(form.predel, {60, 0});
    drag(form.predelv, {0, 50});
    // The drags were 60 and 50 pixels, so the splitters started from 280 and 140.
    EXPECT_EQ(std::pair(form.npredelh, form.npredelv), std::pair(340, 190));
    test::in_next_window([](QWidget& chooser) {
        auto& list = *chooser.findChild<QListWidget*>();
        // One tick takes cena out and the other brings a new column in; the next form shows them
        // as F1|1.
        test::tick_row(list, 1);
        test::tick_row(list, 3);
        test::screenshot(chooser, "vyberpolia");
        test::click(chooser, "Zapísať");
    });
    test::click(form.tlbbrowser.cmdpolia);
    // After the change of columns the widths together must fill the grid exactly.
    EXPECT_EQ(form.grdgrid.horizontalHeader()->length(), form.grdgrid.viewport()->width());
    // Hides the list of conditions, and the next form must open without it. Escape then closes
    // this form.
    test::click(form, "Podmienky");
    test::press(form, Qt::Key_Escape);
    EXPECT_EQ(form.predel.cursor().shape(), Qt::SplitHCursor);
    // Written after the first form was built, so that one has the standard split cursor and the
    // next one takes its picture from the file.
    pc.files.write("presun.cur", pointer_file());

    Invoices next(pc.runtime);
    next.itchodnota = "";
    next.start();
    EXPECT_THAT(shown(next.grdgrid), ElementsAre("F1|1", "F2|2", "F3|3"));
    EXPECT_EQ(std::tuple(next.predel.x(), next.olefilter.isVisible(), next.olesbar.caption()),
              std::tuple(340, false, ""));
    EXPECT_EQ(next.predelv.cursor().shape(), Qt::BitmapCursor);
}

}  // namespace
}  // namespace virmo::controls
