/*
 * Checks that the runtime's screen object and the Qt main window stay in step, in both directions.
 * Tests set properties on the screen and look at the window, or act on the window with keys, menus
 * and events and look at the screen, the reported errors or the programs started. Those that enter
 * the event loop arrange beforehand for something to end it.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenuBar>

#include "platform/gui/pictures.h"
#include "support/qt/desk.h"

namespace virmo::gui {
namespace {

using runtime::Menu;
using runtime::WindowState;
using testing::ElementsAre;

struct Screen : testing::Test, test::Desk {
    runtime::Screen& screen = runtime.screen;
};

TEST_F(Screen, TheWindowAndTheScreenFollowEachOther) {
    screen.caption = "Sklad";
    screen.state = WindowState::maximized;
    screen.visible = true;
    EXPECT_EQ(test::window_titled("Sklad"), &window);
    EXPECT_TRUE(window.isMaximized());

    // The change now starts at the window, and the screen's state must report it without having
    // been set.
    window.showMinimized();
    EXPECT_EQ(screen.state.get(), WindowState::minimized);
}

TEST_F(Screen, ABarMayRemoveItsOwnMenuAndFail) {
    // The handler replaces the menu bar that is still running it and then throws, so the action
    // must survive its own removal long enough for the error to be reported.
    const auto remove_and_fail = [this] {
        screen.menu_bar = Menu();
        fail(Errc::unknown_name, "chyba");
    };
    screen.visible = true;
    screen.menu_bar = Menu{{.caption = "&Systém", .items = {{"Koniec", remove_and_fail}}}};

    test::choose(*window.menuBar(), {"Systém", "Koniec"});
    test::settle();

    EXPECT_THAT(errors, ElementsAre("chyba"));
    EXPECT_FALSE(window.menuBar()->isVisible());
}

TEST_F(Screen, ARightClickOpensTheShortcutMenuAndF1TheHelp) {
    pc.files.write("pomoc.chm", "x");
    // The help file is set only by choosing the entry, so the first F1 has nothing to open and the
    // single program start below comes from the last one. One Down reaches "Pomoc", past the empty
    // entry in front of it.
    screen.shortcut_menu = {{}, {"Pomoc", [this] { screen.help_file = "POMOC.CHM"; }, "send"}};
    screen.visible = true;
    test::press(window, Qt::Key_F1);

    QContextMenuEvent right_click(QContextMenuEvent::Mouse, {5, 5}, {5, 5});
    QApplication::sendEvent(&window, &right_click);
    QWidget& menu = *QApplication::activePopupWidget();
    test::press(menu, Qt::Key_Down);
    test::press(menu, Qt::Key_Return);
    test::press(window, Qt::Key_F1);

    EXPECT_THAT(pc.programs.started, ElementsAre(ElementsAre("xdg-open", drives / "c/VIRMO/pomoc.chm")));
}

TEST_F(Screen, TheEventLoopTicksTimersInTheFirstSessionUntilItIsEnded) {
    std::vector<int> sessions;
    runtime::Timer timer(runtime, [&] {
        sessions.push_back(runtime.session().number());
        if (sessions.size() == 3) screen.end_events();
    });
    timer.set_interval(host::Milliseconds(2));
    QTimer time_passes;
    // Sleeps the machine's clock 1 ms at each firing, so that its time passes while run_events has
    // control.
    time_passes.callOnTimeout([this] { pc.clock.sleep(host::Milliseconds(1)); });
    time_passes.start(5);

    runtime::PrivateSession of_a_form(runtime);
    // Makes a private session current for the whole loop; the timer's handler must nevertheless
    // run in session 1 each time.
    const runtime::SessionGuard in_form(runtime, of_a_form);
    screen.run_events();

    EXPECT_THAT(sessions, ElementsAre(1, 1, 1));
}

TEST_F(Screen, TheCloseBoxLeavesTheDecisionToTheShutDownHandler) {
    int asked = 0;
    runtime.shutdown_handler = [&] { ++asked; };
    screen.visible = true;
    window.close();
    EXPECT_EQ(asked, 1);
    // With a handler set, the close box only calls it, and the window stays until the handler
    // decides otherwise.
    EXPECT_TRUE(window.isVisible());

    runtime.shutdown_handler = nullptr;
    // Queued because run_events blocks. Without a handler, closing the window is what ends the
    // loop.
    QTimer::singleShot(0, &window, &QWidget::close);
    screen.run_events();
    EXPECT_TRUE(screen.quitting());
}

TEST_F(Screen, AnInstallationsPictureWinsOverOurDrawingUnlessItIsDamaged) {
    pc.files.make_directory("OBRAZKY");
    pc.files.search_path = {"OBRAZKY"};
    // The unusual size of 7 by 7 tells this picture from the built-in drawing of the same name.
    QPixmap own(7, 7);
    own.fill(Qt::red);
    own.save(QString::fromStdString(drives / "c/VIRMO/OBRAZKY/NEW.BMP"));
    pc.files.write("OBRAZKY\\wzedit.bmp", "not a picture");

    EXPECT_THAT(icon(pc.files, "new").availableSizes(), ElementsAre(QSize(7, 7)));
    // The damaged file is passed over and the drawing is used. A name with neither a file nor a
    // drawing gives a null icon, as the next line shows.
    EXPECT_FALSE(icon(pc.files, "WZEDIT.bmp").isNull());
    EXPECT_TRUE(icon(pc.files, "neznamy.bmp").isNull());
}

}  // namespace
}  // namespace virmo::gui
