/*
 * Opens the conflict form on an incoming row in zdroj and the live row of the selected table, and
 * checks its result: 2 after Prevziať, 1 after Escape.
 */
#include "backup/forms/e_aktkolizia.h"

#include <gmock/gmock.h>

#include <QTreeWidget>

#include "support/qt/desk.h"

namespace virmo::backup {
namespace {

using namespace testing;

TEST(ConflictForm, ShowsWhatDiffersAndTakesTheIncomingRowOnlyOnRequest) {
    test::Desk desk;
    register_forms(desk.runtime);
    const db::Fields fields = db::parse_fields("partner C(4), nazov C(20)");
    desk.pc.session.create_cursor("zdroj", fields).append({{"partner", "0012"}, {"nazov", "Pekáreň Nitra"}});
    desk.pc.session.create_cursor("partner", fields).append({{"partner", "0012"}, {"nazov", "Pekáreň"}});
    desk.pc.session.select("partner");

    // The handler has to be queued before open_form, which returns only when the form has its
    // answer.
    test::in_next_window([](QWidget& window) {
        EXPECT_THAT(test::labels(window), Contains("Prišla novšia verzia záznamu 0012 tabuľky PARTNER."));
        // Both rows have the key 0012, so nazov is the one field that differs and gets a line.
        EXPECT_EQ(window.findChild<QTreeWidget*>()->topLevelItemCount(), 1);
        test::screenshot(window, "e_aktkolizia");
        test::click(window, "Prevziať");
    });
    EXPECT_EQ(desk.runtime.open_form("e_aktkolizia", {"partner"}), Value(2));

    test::in_next_window([](QWidget& window) { test::press(window, Qt::Key_Escape); });
    EXPECT_EQ(desk.runtime.open_form("e_aktkolizia", {"partner"}), Value(1));
}

}  // namespace
}  // namespace virmo::backup
