/*
 * Exercises small form controls: two drive boxes, a pair of lists between which items move, a menu
 * built from a table and a colour row bound to variables. They are driven by keys, clicks and
 * drags. Results are read back from the visible entries and, for the menu and the colour row, also
 * from the runtime variables they write.
 */
#include "controls/forms/small_widgets.h"

#include <QColorDialog>

#include "controls/forms/drive_pickers.h"
#include "controls/forms/moverlists.h"
#include "host_form.h"

namespace virmo::controls {
namespace {

using namespace test;
using host::DriveKind;

struct Pickers : HostForm {
    // The set has gaps that the tests use: there is no B, and nothing after F.
    static void give_drives(DrivePicker& picker) {
        picker.list_drives = [] {
            return std::vector<host::Drive>{{'A', DriveKind::removable},
                                            {'C', DriveKind::fixed},
                                            {'D', DriveKind::fixed},
                                            {'E', DriveKind::optical},
                                            {'F', DriveKind::remote}};
        };
    }
    static Lines items(const DrivePicker& picker) {
        Lines lines;
        for (int i = 0; i < picker.count(); ++i) {
            EXPECT_FALSE(picker.itemIcon(i).isNull()) << i;
            lines.push_back(gui::from_qt(picker.itemText(i) + "=" + picker.itemData(i).toString()));
        }
        return lines;
    }
};

TEST_F(Pickers, DriveListsTheWorkstationsDrivesAndTellsEveryChoice) {
    drive picker(pc.files);
    Lines told;
    // Set before init(), because init() already reports C. End then moves to the last entry, FTP,
    // and assigning FTP again is reported once more although nothing changes.
    picker.zmenahodnoty = [&] { told.push_back(picker.vdrive); };
    picker.lftp = true;
    picker.init();
    show(picker);

    press(picker, Qt::Key_End);
    picker.vdrive = "FTP";
    picker.showPopup();
    screenshot(*picker.view()->window(), "drive");
    picker.hidePopup();

    EXPECT_EQ(items(picker), (Lines{"C:  lokálny disk=C", "D:  lokálny disk=D", "FTP (Internet)=FTP"}));
    EXPECT_EQ(told, (Lines{"C", "FTP", "FTP"}));
}

TEST_F(Pickers, DriveShowsTheDefaultOrTheDriveBeforeIt) {
    // B does not exist, so A before it is shown, and Z falls back to F, not to the FTP entry. C is
    // filtered out when only removable drives are listed, which leaves A. In each case vdrive
    // keeps the wanted value.
    const std::tuple<std::string, bool, std::string> cases[] = {
        {"F", false, "F"}, {"FTP", false, "FTP"}, {"B", false, "A"}, {"Z", false, "F"}, {"C", true, "A"}};
    for (const auto& [wanted, only_removable, shown] : cases) {
        drive picker(pc.files);
        give_drives(picker);
        picker.lftp = true;
        picker.defadrive = wanted;
        picker.llendisketa = only_removable;
        picker.init();
        EXPECT_EQ(picker.value(), shown) << wanted;
        EXPECT_EQ(picker.vdrive.get(), wanted);
    }
}

TEST_F(Pickers, DrivenListsDrivesOrKindsOfDestination) {
    driven picker(pc.files);
    give_drives(picker);
    picker.lnetdir = picker.lemail = picker.lftp = picker.lsql = true;
    // Without network disks the remote F is missing. FTP and SQL do not appear among the drives
    // although their flags are set; they come once ldrives is off.
    picker.lsietdisk = false;
    picker.init();
    picker.naplnlist();
    show(picker);
    picker.showPopup();
    screenshot(*picker.view()->window(), "driven");
    picker.hidePopup();
    EXPECT_EQ(items(picker),
              (Lines{" A: výmenný disk=A", " C: lokálny disk=C", " D: lokálny disk=D", " E: CD ROM=E",
                     " ... vybraná zložka=DIR_", " Elektronická pošta=Internet_"}));
    // The two are joined for one check: the box shows D while vdrive holds C.
    EXPECT_EQ(picker.value() + picker.vdrive.get(), "DC");

    picker.ldrives = false;
    picker.lsietdisk = true;
    picker.naplnlist();
    EXPECT_EQ(items(picker),
              (Lines{" Výmenný disk=Disketa_", " Sieťová aplikácia=HDISK_", " Vybraná zložka=DIR_",
                     " Elektronická pošta=Internet_", " FTP=FTP_", " SQL databáza=SQL_"}));
}

struct Mover : HostForm {
    Mover() {
        mover.lstsource.addItems({"Účet", "Dátum", "Čiastka", "Text"});
        show(mover);
    }

    static void drag(QListWidget& from, QPoint start, const QListWidget& to, QPoint end) {
        // Qt sends the moves and the release of a held button to the widget where it was pressed,
        // so the end point is given in that widget's coordinates and may lie outside it.
        const QPoint target = from.viewport()->mapFromGlobal(to.viewport()->mapToGlobal(end));
        QTest::mousePress(from.viewport(), Qt::LeftButton, {}, start);
        QTest::mouseMove(from.viewport(), target);
        QTest::mouseRelease(from.viewport(), Qt::LeftButton, {}, target);
    }
    Lines chosen() const { return shown(mover.lstselected); }

    moverlists mover{pc.files};
};

TEST_F(Mover, ButtonsAndDoubleClicksMoveItems) {
    click_row(mover.lstsource, 2);
    click(form, ">");
    double_click_row(mover.lstsource, 0);
    EXPECT_EQ(chosen(), (Lines{"Čiastka", "Účet"}));
    screenshot(form, "moverlists");

    click(form, ">>");
    EXPECT_EQ(chosen(), (Lines{"Čiastka", "Účet", "Dátum", "Text"}));
    // After this key a single < takes back all four items, in the order of the selected list and
    // not the original one.
    QTest::keyClick(&mover.lstselected, Qt::Key_Question, Qt::ShiftModifier);
    click(form, "<");
    EXPECT_EQ(shown(mover.lstsource), (Lines{"Čiastka", "Účet", "Dátum", "Text"}));
}

TEST_F(Mover, ADragMovesItemsOnlyToTheOtherListAndAGripOrdersThem) {
    QListWidget& source = mover.lstsource;
    QListWidget& selected = mover.lstselected;
    // Dropping inside the source list moves nothing but leaves row 0 selected. The Ctrl click adds
    // row 3, so the next drag carries both.
    drag(source, cell_of(source, 0).center(), source, cell_of(source, 2).center());
    EXPECT_EQ(chosen(), Lines{});

    QTest::mouseClick(source.viewport(), Qt::LeftButton, Qt::ControlModifier, cell_of(source, 3).center());
    drag(source, cell_of(source, 3).center(), selected, {50, 50});
    EXPECT_EQ(chosen(), (Lines{"Účet", "Text"}));

    // A drag that starts at x = 5, on the grip at the left edge, reorders the list.
    drag(selected, {5, cell_of(selected, 1).center().y()}, selected, cell_of(selected, 0).center());
    EXPECT_EQ(chosen(), (Lines{"Text", "Účet"}));
}

using SmallWidgets = HostForm;

TEST_F(SmallWidgets, AMenuTableContinuesTheCallersBars) {
    const auto table =
        session.create_table("ponuka", db::parse_fields("pad C(30), sprava C(30), akcia C(40)"));
    // pad and sprava hold expressions that are evaluated, while akcia is a command that runs when
    // the bar is chosen.
    table->append({{"pad", "'\\<Tlač'"}, {"sprava", "'Rok ' + '2025'"}, {"akcia", "nakcia = 1"}});
    table->append({{"pad", "'Viac'"}, {"akcia", "ACTIVATE POPUP dalsie"}});
    table->copy_to("menu1");
    QMenu popup;
    QMenu more;
    more.addAction("Export");
    shmenu bars(runtime);
    bars.cshdaba = "menu1";
    bars.popups["DALSIE"] = &more;
    // Counting goes on from the caller's 4, so two rows make it 6.
    int poc = 4;

    bars.menu(popup, poc);
    choose(popup, {"Tlač"});

    EXPECT_EQ(poc, 6);
    EXPECT_EQ(popup.actions().at(0)->statusTip(), "Rok 2025");
    EXPECT_EQ(popup.actions().at(1)->menu(), &more);
    EXPECT_EQ(runtime.variables.integer("nakcia"), 1);
    EXPECT_EQ(session.find("shmenu"), nullptr);
}

TEST_F(SmallWidgets, AColourRowIsBoundToTheVariablesOfItsDigit) {
    expr::Variables& variables = runtime.variables;
    // The digit at the end of the control's name picks these variables, which are set before the
    // row is built.
    variables.set("_coznt2", "Neuhradené faktúry");
    variables.set("coznfarba2", 255);
    variables.set("loznzaznam2", false);
    grdfarozn row(runtime, "grdfarozn2");
    show(row);
    EXPECT_FALSE(row.cmdvyber.isEnabled());

    click(form, "Neuhradené faktúry");
    for (const QDialog::DialogCode answer : {QDialog::Accepted, QDialog::Rejected}) {
        // Registered before the click, because the handler has to be waiting when the dialog
        // opens.
        in_next_window([answer](QWidget& window) {
            auto& dialog = dynamic_cast<QColorDialog&>(window);
            dialog.setCurrentColor(answer == QDialog::Accepted ? Qt::blue : Qt::green);
            // done() is protected in QColorDialog but public in QDialog, so the call goes through
            // the base and still runs the override.
            static_cast<QDialog&>(dialog).done(answer);
        });
        click(row.cmdvyber);
    }
    screenshot(row, "grdfarozn");

    EXPECT_TRUE(variables.flag("loznzaznam2"));
    // Red is in the lowest byte: 255 is red, and blue is 255 * 65536 = 0xFF0000. The rejected
    // green changes nothing.
    EXPECT_EQ(variables.integer("coznfarba2"), 0xFF0000);
    EXPECT_EQ(row.shcolor.colour(), 0xFF0000);
}

}  // namespace
}  // namespace virmo::controls
