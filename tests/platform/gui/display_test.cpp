/*
 * Checks that starting without a usable display yields an unattended program instead of a failure,
 * and that keyboard layouts map to ids.
 */
#include "platform/gui/display.h"

#include <gmock/gmock.h>

#include <cstdlib>

#include "platform/gui/start.h"
#include "support/machine.h"
#include "support/process.h"

namespace virmo::gui {
namespace {

using testing::ElementsAre;

TEST(Display, OneThatIsNamedButDoesNotAnswerGivesNoWindows) {
    const test::Drives drives;
    const test::Machine machine(drives);
    for (const char* display : {"", ":7391"}) {
        // Runs in a child process so that the changed DISPLAY does not reach the other tests; a
        // throw there makes wait() nonzero.
        test::Child program([&] {
            setenv("DISPLAY", display, 1);
            if (start(machine.files, "VIRMO")->attended()) throw std::logic_error("windows");
        });
        EXPECT_EQ(program.wait(), 0) << display;
    }
}

TEST(Display, LayoutsGetTheSuitesIds) {
    // Variants pair with layouts by position: sk takes qwerty_bksl, cz has none left, and the
    // unmapped de gives zeros.
    EXPECT_THAT(layout_ids("us,sk,cz,de", ",qwerty_bksl"),
                ElementsAre("00000409", "0001041B", "00000405", "00000000"));
}

}  // namespace
}  // namespace virmo::gui
