#include "fixture.h"
#include "platform/expr/expression.h"
#include "platform/report/barcode/generator.h"

namespace virmo::report {
namespace {

struct Barcodes : ReportTest {
    Barcodes() {
        environment.variables.set_object(
            "lofbc", std::make_shared<barcode::Generator>(files, "D:\\", barcode::Symbology::code128));
    }

    std::string image(const std::string& arguments) {
        return expr::evaluate("lofbc.image(" + arguments + ")", environment).text();
    }
};

TEST_F(Barcodes, ScannerReadsEachKindAndTheFilesGoWithTheGenerator) {
    // Trailing blanks are not encoded. EAN gets its check digit added: the weighted sum of
    // 858600012345 is 82, and 8 more make it a multiple of ten.
    const std::pair<const char*, const char*> cases[] = {{"'VF-2025/42  '", "CODE-128:VF-2025/42\n"},
                                                         {"'SKLAD 7', 'code39'", "CODE-39:SKLAD 7\n"},
                                                         {"'858600012345', 'EAN'", "EAN-13:8586000123458\n"},
                                                         {"'12345678', 'ITF'", "I2/5:12345678\n"},
                                                         {"'Ľubovňa', 'QR'", "QR-Code:Ľubovňa\n"}};
    for (const auto& [arguments, scanned] : cases) {
        EXPECT_EQ(test::output_of({"zbarimg", "--quiet", files.native(image(arguments))}), scanned);
    }

    // Dropping the variable lets go of the generator, which must take its image files with it.
    environment.variables.release("lofbc");
    EXPECT_THAT(files.list_files("D:\\"), testing::IsEmpty());
}

TEST_F(Barcodes, BlankTextHasNoImageAndAWrongOneIsAnError) {
    EXPECT_EQ(image("'  '"), "");
    // Thirteen digits include the check digit, here 0 where 8 belongs.
    EXPECT_FAILS(image("'8586000123450', 'EAN'"), Errc::invalid_argument, "check digit");
    EXPECT_FAILS(image("'1', 'Morse'"), Errc::invalid_argument, "Morse");
}

}  // namespace
}  // namespace virmo::report
