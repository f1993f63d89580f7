/*
 * Drives the numbering control iniautcis through typing and clicks, and checks its sample number,
 * the limit on its digits and where its settings are kept. Depending on the options, a change goes
 * to a row of the catalogue dabacis or straight into the current row of the cursor named by
 * culozhodn.
 */
#include "accounting/forms/iniautcis.h"

#include <gmock/gmock.h>

#include "support/installation/installation.h"
#include "support/qt/desk.h"

namespace virmo::accounting {
namespace {

using testing::ElementsAre;

class NumberingSettings : public test::WithQt, public testing::Test {
protected:
    static void show(iniautcis& control) {
        control.show();
        test::settle();
    }
    std::vector<std::string> catalogue(const char* alias, std::string_view fields) {
        return test::lines_of(*pc.session.open_private("dabacis"), fields, db::where("alias", alias));
    }

    test::Installation installation;
    test::AppWorkstation pc = installation.at_company();
};

TEST_F(NumberingSettings, TheSampleAndTheLimitOfDigitsFollowWhatIsTyped) {
    iniautcis control(pc.runtime, {.cmenodab = "partner"});
    control.Lbllabel1.set_caption("Partneri");
    control.Chkvpravo.show();
    show(control);
    test::type(control.Txtpred, "FA");
    EXPECT_EQ(control.Txtpriklad.value(), "FA0001");
    // Prefix, digits and suffix share 10 characters: FA leaves 10 - 2 = 8 digits, and /rrrr later
    // leaves 3, so the sample shrinks from 0001 to 001.
    EXPECT_EQ(control.Sppnul.maximum(), 8);
    test::click(control.Chkvpravo);
    EXPECT_EQ(control.Txtpriklad.value(), "    FA0001");
    test::type(control.Txtza, "/rrrr");
    EXPECT_EQ(control.Txtpriklad.value(), "FA001/rrrr");
    test::screenshot(control, "iniautcis");

    test::click(control.Chkcizap);
    EXPECT_FALSE(control.Txtpred.isEnabled() || control.Txtza.isEnabled() || control.Sppnul.isEnabled());
    EXPECT_EQ(control.Txtpred.value(), "FA");
}

TEST_F(NumberingSettings, TheCatalogueIsWrittenAtTheEndUnlessTheHostForbidsIt) {
    // false comes first because both rounds use the same catalogue row; it would otherwise find
    // what true has written.
    for (const bool lcizapis : {false, true}) {
        pc.open("partner");
        {
            iniautcis first(pc.runtime, {.cmenodab = "nova", .cmenopola = "cislo", .lcizapis = &lcizapis});
            iniautcis second(pc.runtime, {.cmenodab = "nova", .nportab = 3, .lcizapis = &lcizapis});
            show(first);
            // The click turns numbering on for the new row. Txtpred is disabled while it is off,
            // so the typing has to come after.
            test::click(first.Chkcizap);
            test::type(first.Txtpred, "N");
            second.Txtza.set_value("/X");
        }
        EXPECT_THAT(catalogue("NOVA", "dokautcis,dokpred,dokprem,ineza"),
                    ElementsAre(lcizapis ? ".T.|N|cislo|/X" : ".F.|||"));
        EXPECT_EQ(pc.session.find("dabacis"), nullptr);
        EXPECT_EQ(pc.session.current_alias(), "partner");
    }
}

TEST_F(NumberingSettings, BoundToATemplateEachChangeReachesItsCurrentRow) {
    db::Cursor& types = pc.session.create_cursor(
        "typy", db::parse_fields("othautcis L, othpred C(8), othza C(9), othpocnul N(2)"));
    types.append({{"othpred", "A"}});
    // Appended last, so this is the current row. ZAK leaves 10 - 3 = 7 digits, and the stored 9 is
    // cut to 7 while row A stays as it was.
    types.append({{"othautcis", true}, {"othpocnul", 9}});
    iniautcis control(pc.runtime, {.nportab = 3, .culozhodn = "typy"});
    show(control);

    test::type(control.Txtpred, "ZAK");

    EXPECT_THAT(test::lines_of(types, "othpred,othpocnul"), ElementsAre("A|0", "ZAK|7"));
}

}  // namespace
}  // namespace virmo::accounting
