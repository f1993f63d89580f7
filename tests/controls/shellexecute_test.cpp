/*
 * Checks which desktop program rundoc() starts for a file or address and what it returns: above 32
 * for success, a smaller number or false for failure.
 */
#include "controls/shellexecute.h"

#include <gmock/gmock.h>

#include "support/workstation.h"

namespace virmo::controls {
namespace {

TEST(ShellExecute, StartsTheDesktopsProgramAndTellsFailuresByNumber) {
    test::Drives drives;
    test::Workstation pc(drives);
    pc.files.write("-a.pdf", "x");
    pc.files.write("D:\\b.pdf", "x");
    shellexecute shell(pc.runtime);

    EXPECT_GT(shell.rundoc(" -a.pdf ").integer(), 32);
    // The name is found regardless of case in the trimmed folder, and Print picks lp instead of
    // xdg-open.
    EXPECT_GT(shell.rundoc("B.PDF", " D:\\ ", "Print").integer(), 32);
    EXPECT_GT(shell.rundoc("https://example.org/a").integer(), 32);
    EXPECT_EQ(shell.rundoc("--x://y"), Value(2));
    EXPECT_EQ(shell.rundoc("-a.pdf", "", "runas"), Value(31));
    EXPECT_EQ(shell.rundoc(" "), Value(false));

    const std::vector<std::vector<std::string>> started = {{"xdg-open", drives / "c/VIRMO/-a.pdf"},
                                                           {"lp", drives / "d/b.pdf"},
                                                           {"xdg-open", "https://example.org/a"}};
    EXPECT_EQ(pc.programs.started, started);
    // The blank last call leaves cfilename as it was.
    EXPECT_EQ(shell.cfilename, "-a.pdf");
}

}  // namespace
}  // namespace virmo::controls
