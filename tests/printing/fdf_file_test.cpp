#include "printing/fdf_file.h"

#include <gmock/gmock.h>

#include "support/workstation.h"

namespace virmo::printing {
namespace {

TEST(FdfFile, ListedLettersBecomeCodesOthersSingleBytesAndNothingEndsTheString) {
    const test::Drives drives;
    test::Workstation pc(drives);
    const FdfEscapes escapes(pc.runtime);

    EXPECT_EQ(escapes.escape("  Tlačivo vytlačené z internetu "), fdf_print_note);
    EXPECT_EQ(escapes.escape(R"(A (B)) \)"), R"(A \(B\)\) \\)");
    EXPECT_EQ(fdf_string(" č) "), R"( č\) )");

    FdfFile file(pc.files, "a.fdf");
    file.append(escapes.escape("Žofia Wałęsa"));
    file.commit();
    EXPECT_EQ(pc.files.read("a.fdf"), "\\231ofia Wa\xB3\xEAsa");
}

}  // namespace
}  // namespace virmo::printing
