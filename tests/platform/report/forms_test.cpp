/*
 * Drives the preview, the printer dialog and the report designer as a user would, by menu
 * commands, mouse and keyboard. These windows are modal, so a test first leaves a handler for the
 * next window and then makes the call that opens it; the handler runs while that call is still
 * waiting and has to close the window. The designer tests write a definition, work on it in the
 * window and judge the result by the saved file. Commands and questions are recognised by their
 * Slovak texts.
 */
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>

#include "fixture.h"
#include "platform/report/forms/canvas.h"
#include "platform/report/forms/designer.h"
#include "platform/report/forms/preview.h"
#include "platform/report/forms/print_dialog.h"
#include "support/journal_listing.h"

namespace virmo::report {
namespace {

using namespace testing;

QAction* command(QWidget& window, const QString& text) {
    // Compares the whole text as it stands in the window. Null means that no action has it, and
    // since the tests trigger the result directly, a renamed command has to be renamed here as
    // well.
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->text() == text) return action;
    }
    return nullptr;
}

QWidget& paper(QWidget& window) {
    // Takes the content of the first scroll area, which is the shown page in the preview and the
    // canvas in the designer.
    return *window.findChild<QScrollArea*>()->widget();
}

using Preview = ReportTest;

TEST_F(Preview, TurnsPagesAndPrintsThemAll) {
    struct Counter final : Output {
        explicit Counter(int& count) : pages(count) {}
        void add(const Page&) override { ++pages; }
        void finish() override {}
        // A reference, because the preview owns the counter and the test needs the number after it
        // is gone.
        int& pages;
    };
    int printed = 0;
    const auto preview = preview_output(
        {.caption = "Náhľad [denník]", .start_printing = [&] { return std::make_unique<Counter>(printed); }});
    lay_out(test::journal_listing(), test::fill_journal(session, 9, 12), "", *preview);

    test::in_next_window([](QWidget& window) {
        test::screenshot(window, "preview");
        const QImage first = paper(window).grab().toImage();
        // Printing below starts from the first page again, so the three printed pages cannot be
        // just those from the shown one onwards.
        command(window, "Posledná")->trigger();
        EXPECT_EQ(window.findChild<QSpinBox*>()->text(), "3 / 3");
        EXPECT_NE(paper(window).grab().toImage(), first);
        command(window, "Prvá")->trigger();
        EXPECT_EQ(paper(window).grab().toImage(), first);
        command(window, "Tlačiť")->trigger();
        window.close();
    });
    // Opens the window and returns once it is closed, so the handler above has to be in place by
    // now.
    preview->finish();

    EXPECT_EQ(printed, 3);
}

TEST_F(Preview, PrintDialogGivesTheChosenSettingsOrNothing) {
    PrinterSettings current("ORIENTATION=1\nCOPIES=3");
    current.file = files.native("out.pdf");
    test::in_next_window([](QWidget& dialog) { static_cast<QDialog&>(dialog).accept(); });
    const auto chosen = choose_printer(current);
    // The second dialog is closed without accepting, which must give nothing at all and not the
    // settings it was opened with.
    test::in_next_window([](QWidget& dialog) { dialog.close(); });

    EXPECT_EQ(choose_printer(current), std::nullopt);
    // Stops the test here when there are no settings, before they are dereferenced.
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->file, files.native("out.pdf"));
    EXPECT_EQ(chosen->number("COPIES"), 3);
    EXPECT_TRUE(chosen->landscape());
}

struct Designer : ReportTest {
    /// A place in a band, in millimetres.
    struct Place {
        std::size_t band;
        double x, y;
    };

    /// Works in the designer, closes it, and answers the question about saving when there is one.
    bool work_on(std::string_view source, const std::function<void()>& work,
                 QMessageBox::StandardButton answer = QMessageBox::Yes) {
        write_definition(session, parse_source(source), "a");
        test::in_next_window([&](QWidget& opened) {
            // Lets the helpers below reach the window. It is meant for use during the work, as the
            // window is closed before this method returns.
            window = &opened;
            work();
            // The question appears only for a changed definition. Its handler must be set before
            // close(), which waits for the answer.
            if (opened.isWindowModified()) {
                test::in_next_window(
                    [=](QWidget& box) { static_cast<QMessageBox&>(box).button(answer)->click(); });
            }
            opened.close();
        });
        // Gives true when the definition was saved, and false when nothing changed or the changes
        // were thrown away.
        return design(session, "a");
    }

    Canvas* canvas() { return static_cast<Canvas*>(&paper(*window)); }
    // A y greater than the height of the band reaches the strip below it, by which the band itself
    // is selected or resized: 22 in a band of 20 mm is 2 mm into that strip.
    QPoint at(Place place) {
        return canvas()->position_of(place.band, place.x * millimetre, place.y * millimetre);
    }
    void click(Place place) { QTest::mouseClick(canvas(), Qt::LeftButton, {}, at(place)); }
    void press(const QString& text) { command(*window, text)->trigger(); }

    void drag(Place from, Place to) {
        // Worked out before the button goes down, while the bands still lie as they did when the
        // caller chose the place.
        const QPoint end = at(to);
        QTest::mousePress(canvas(), Qt::LeftButton, {}, at(from));
        QTest::mouseMove(canvas(), end);
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, end);
    }

    /// Each band of the saved file as "height: content x y width height, ...".
    std::vector<std::string> saved() {
        std::vector<std::string> bands;
        for (const Band& band : read_definition(session, "a").bands) {
            bands.push_back(fmt::format("{:.0f}:", band.height / millimetre));
            for (const Item& item : band.items) {
                bands.back() += ' ' + item.content;
                for (const Length length : {item.box.x, item.box.y, item.box.width, item.box.height}) {
                    // Without abs() a tiny negative rest such as -0.2 would print as "-0" and not
                    // match "0". The sign of larger values is lost as well, so an item left of the
                    // edge or above its band does not show here.
                    bands.back() += fmt::format(" {:.0f}", std::abs(length) / millimetre);
                }
            }
        }
        return bands;
    }

    QWidget* window = nullptr;
};

TEST_F(Designer, MovesResizesAddsAndRemovesItems) {
    EXPECT_TRUE(work_on("title 20\nlabel 10 5 20 5 : moved\nlabel 50 5 20 5 : removed\ndetail 20", [&] {
        // The label is grasped 5 mm from its left edge and 2 mm from its top, so dropping it at
        // 25, 4 puts its corner at 20, 2 in the other band.
        drag({0, 15, 7}, {1, 25, 4});
        // Pulls the lower right corner, at 40, 7, to 50, 10, which makes the label 30 mm wide and
        // 8 mm high.
        drag({1, 40, 7}, {1, 50, 10});
        click({0, 55, 7});
        press("Odstrániť");
        // Pulls the strip below the title down by 10 mm, so the band grows from 20 to 30.
        drag({0, 100, 22}, {0, 100, 32});

        // Chooses what to place; the dialog opens with the click on the canvas further down, so
        // its handler can still be set in between.
        press("Pole");
        test::in_next_window([](QWidget& dialog) {
            dialog.findChild<QLineEdit*>()->setText("suma +");
            static_cast<QDialog&>(dialog).accept();
            // Accepting must leave the dialog open, or the second text could not be entered.
            EXPECT_TRUE(dialog.isVisible()) << "a mistyped expression is refused";
            test::screenshot(dialog, "designer_item");
            dialog.findChild<QLineEdit*>()->setText("suma");
            static_cast<QDialog&>(dialog).accept();
        });
        click({0, 80, 10});
    }));

    EXPECT_THAT(saved(), ElementsAre("30: suma 80 10 30 5", "20: moved 20 2 30 8"));
}

TEST_F(Designer, ProtectedThingsDoNotChange) {
    // False means that the definition was never changed; otherwise work_on() would answer the
    // question with Yes and the result would be true.
    EXPECT_FALSE(work_on(R"(
        detail 20 protect=geometry
          label 10 5 20 5 protect=geometry,removal,properties : fixed
          label 50 5 20 5 protect=selection : untouchable
        summary 10 protect=properties
          label 0 2 20 5 protect=removal : kept)",
                         [&] {
                             for (const double x : {15, 55}) {
                                 drag({0, x, 7}, {0, x + 10, 9});
                                 QTest::keyClick(canvas(), Qt::Key_Right);
                                 // No handler waits for a dialog here, so none may open for these
                                 // items.
                                 press("Vlastnosti");
                                 press("Odstrániť");
                             }
                             drag({0, 100, 22}, {0, 100, 32});
                             // Both bands are selected by the strip 2 mm below them. The first
                             // stays because it is the detail, the second because its label is
                             // protected against removal.
                             for (const std::size_t band : {0, 1}) {
                                 click({band, 100, band == 0 ? 22.0 : 12.0});
                                 press("Vlastnosti");
                                 press("Odstrániť pás");
                             }
                         }));
}

/// Sets the expression of the next field, its picture and how it is totalled, and places it.
void place_field(Designer& designer, Designer::Place place, const QString& expression, const QString& picture,
                 Total::Kind total = Total::Kind::none, int reset = Total::per_report) {
    designer.press("Pole");
    test::in_next_window([=](QWidget& dialog) {
        // The fields are found by their order in the dialog: expression and picture among the line
        // edits, kind of total and its reset among the combo boxes. Reordering the dialog breaks
        // this.
        const QList<QLineEdit*> texts = dialog.findChildren<QLineEdit*>();
        texts[0]->setText(expression);
        texts[1]->setText(picture);
        const QList<QComboBox*> choices = dialog.findChildren<QComboBox*>();
        choices[0]->setCurrentIndex(static_cast<int>(total));
        // Looked up by the stored value and not by position, because the choices for resetting are
        // identified by their reset number.
        choices[1]->setCurrentIndex(choices[1]->findData(reset));
        static_cast<QDialog&>(dialog).accept();
    });
    // This click opens the dialog, so it must come after the handler is set, and it returns when
    // the dialog is closed.
    designer.click(place);
}

TEST_F(Designer, AddedGroupPrintsItsHeaderAndItsFooterWithTotals) {
    EXPECT_TRUE(
        work_on(R"(
        page_header 10
          label 0 2 40 5 : Denník
        detail 4
          field 0 0 30 4 : doklad
        summary 8
          field 40 1 30 5 right picture=999.99 total=sum : ma_dat)",
                [&] {
                    // Puts a title in front, so that the bands are then title, page header, group
                    // header, detail, group footer and summary. The header of the group is number
                    // 2 below and its footer number 4.
                    press("Titul");
                    test::in_next_window([](QWidget& dialog) {
                        static_cast<QDialog&>(dialog).accept();
                        EXPECT_TRUE(dialog.isVisible()) << "a group needs a key";
                        dialog.findChild<QLineEdit*>()->setText("MONTH(datum)");
                        test::screenshot(dialog, "designer_group_dialog");
                        static_cast<QDialog&>(dialog).accept();
                    });
                    press("Skupina");
                    place_field(*this, {2, 0, 2}, "MONTH(datum)", "99");
                    place_field(*this, {4, 40, 2}, "ma_dat", "999.99", Total::Kind::sum, Total::per_group(1));

                    // Selects the group by its footer. The dialog must show the key all the same,
                    // and the box ticked in it ends up at the header.
                    click({4, 100, 11});
                    test::in_next_window([](QWidget& dialog) {
                        EXPECT_EQ(dialog.findChild<QLineEdit*>()->text(), "MONTH(datum)");
                        dialog.findChildren<QCheckBox*>().back()->setChecked(true);
                        static_cast<QDialog&>(dialog).accept();
                    });
                    press("Vlastnosti");
                    test::screenshot(*window, "designer_group");
                }));

    const Definition saved = read_definition(session, "a");
    std::vector<std::string> bands;
    bands.reserve(saved.bands.size());
    for (const Band& band : saved.bands) {
        bands.push_back(fmt::format("{} {}{}", static_cast<int>(band.kind), band.group_key,
                                    band.repeat ? " repeat" : ""));
    }
    // The key and the repeating belong to the header alone; the footer, kind 5, is saved without
    // them.
    EXPECT_THAT(bands, ElementsAre("0 ", "1 ", "3 MONTH(datum) repeat", "4 ", "5 ", "8 "));

    KeptPages kept;
    lay_out(saved, test::fill_journal(session, 1, 40), "", kept);
    std::vector<std::string> printed{"Denník", "1"};
    for (int line = 1; line <= 40; ++line) {
        if (line == 31) printed.insert(printed.end(), {"228.75", "2"});
        printed.push_back(fmt::format("VF{:06}", line));
    }
    // The last group's total and then the summary: 228.75 and 176.25 make 405.00, which shows that
    // the total of the group starts again while that of the report runs on.
    printed.insert(printed.end(), {"176.25", "405.00"});
    std::vector<std::string> contents;
    for (const Page& page : kept.pages) {
        for (const Mark& mark : page.marks) contents.push_back(text::trim(mark.content));
    }
    EXPECT_EQ(contents, printed);
}

TEST_F(Designer, RemovesABandWithItsItemsOnlyWhenToldTo) {
    std::vector<QString> questions;
    const auto remove_answering = [&](QMessageBox::StandardButton answer) {
        // The answer is captured by value, and the list by reference because it collects the
        // questions over both calls.
        test::in_next_window([&, answer](QWidget& box) {
            questions.push_back(static_cast<QMessageBox&>(box).text());
            static_cast<QMessageBox&>(box).button(answer)->click();
        });
        press("Odstrániť pás");
    };
    EXPECT_TRUE(work_on(R"(
        title 10
          label 0 2 30 5 : Zostava
        group_header 8 : ucet
          field 0 1 30 5 : ucet
        detail 5
        group_footer 8
        summary 8)",
                        [&] {
                            // The strip below the group footer. After No the group is still there
                            // and selected, so the same command asks again, and Yes removes header
                            // and footer together.
                            click({3, 100, 9});
                            remove_answering(QMessageBox::No);
                            remove_answering(QMessageBox::Yes);
                            // The bands are now title, detail and summary. The detail refuses to
                            // go, and the empty summary goes without a question, so the list of
                            // questions stays at two.
                            click({1, 100, 6});
                            press("Odstrániť pás");
                            click({2, 100, 9});
                            press("Odstrániť pás");

                            click({0, 100, 11});
                            test::in_next_window([](QWidget& dialog) {
                                // The first check box of a band's dialog sets whether it starts a
                                // new page, as the last check below confirms.
                                dialog.findChild<QCheckBox*>()->setChecked(true);
                                static_cast<QDialog&>(dialog).accept();
                            });
                            press("Vlastnosti");
                        }));

    EXPECT_THAT(
        questions,
        Each(Eq("Odstrániť pásy „Hlavička skupiny: ucet“ a „Päta skupiny: ucet“ spolu s ich objektmi ?")));
    EXPECT_THAT(questions, SizeIs(2));
    EXPECT_THAT(saved(), ElementsAre("10: Zostava 0 2 30 5", "5:"));
    EXPECT_TRUE(read_definition(session, "a").bands[0].new_page);
}

TEST_F(Designer, ChangesCanBeDiscarded) {
    const std::string source = test::read_file(test::source_file("examples/reports/faktura.report"));
    std::string before;
    EXPECT_FALSE(work_on(
        source,
        [&] {
            // Read inside the window, because work_on() writes the file just before opening it.
            before = files.read("a.frx");
            // A move by one millimetre is enough to count as a change and bring up the question,
            // which is answered with No.
            drag({1, 110, 10}, {1, 111, 10});
            EXPECT_TRUE(window->isWindowModified());
            test::screenshot(*window, "designer");
        },
        QMessageBox::No));

    // Compares the whole table file byte for byte, so even a save with the same content in another
    // form would be noticed.
    EXPECT_EQ(files.read("a.frx"), before);
}

}  // namespace
}  // namespace virmo::report
