/*
 * Lays out small report definitions, written as text, over rows written as a list, and compares
 * the pages that come out. The fixture passes the source through parse_source and lay_out into a
 * KeptPages, so the tests look at marks in memory and no file format is involved. texts reduces
 * those marks to one string per page, and placed adds their positions. Paper and bands are a few
 * millimetres high, so the expected page breaks can be worked out by hand.
 */
#include "fixture.h"

namespace virmo::report {
namespace {

using namespace testing;

struct Layout : ReportTest {
    std::vector<Page> pages_of(std::string_view source, std::string_view list,
                               std::string_view condition = {}) {
        KeptPages output;
        const int count = lay_out(parse_source(source), rows(list), condition, output);
        // The number lay_out returns must agree with the pages the output received; tests that
        // come through here check that as well.
        EXPECT_EQ(count, std::ssize(output.pages));
        return output.pages;
    }

    /// Each page as its texts in the order printed; with `places`, each with its millimetres as "text@x,y".
    std::vector<std::string> texts(std::string_view source, std::string_view list,
                                   std::string_view condition = {}, bool places = false) {
        std::vector<std::string> result;
        for (const Page& page : pages_of(source, list, condition)) {
            std::vector<std::string> marks;
            for (const Mark& mark : page.marks) {
                // Marks of other kinds, such as boxes, are left out, so a test about a box has to
                // read the marks through pages_of.
                if (mark.kind != Mark::Kind::text) continue;
                marks.push_back(mark.content);
                if (places)
                    marks.back() +=
                        fmt::format("@{:.0f},{:.0f}", mark.box.x / millimetre, mark.box.y / millimetre);
            }
            result.push_back(text::join(marks, " "));
        }
        return result;
    }

    std::vector<std::string> placed(std::string_view source, std::string_view list) {
        return texts(source, list, "", true);
    }
};

TEST_F(Layout, NestedGroupsCloseOnTheirLastRowAndRestartTheirTotals) {
    // From ay to by the inner key stays y, yet the inner group closes because the outer one does.
    // Footers print the name of the row just finished, and the totals run 1 + 2 = 3, 3 + 4 = 7 and
    // 7 + 8 = 15.
    EXPECT_THAT(texts(R"(
        title 5
          label 0 0 20 4 : T
        group_header 5 : LEFT(name, 1)
          field 0 0 20 4 : "<" + LEFT(name, 1)
        group_header 5 : SUBSTR(name, 2, 1)
        detail 0
        group_footer 5
          field 0 0 20 4 : name
          field 0 0 20 4 total=sum reset=group2 picture=9 : amount
        group_footer 5
          field 0 0 20 4 : LEFT(name, 1) + ">"
          field 0 0 20 4 total=sum reset=group1 picture=9 : amount
        summary 5
          field 0 0 20 4 total=sum picture=99 : amount)",
                      "ax=1, ax=2, ay=4, by=8"),
                ElementsAre("T <a ax 3 ay 4 a> 7 <b by 8 b> 8 15"));
}

TEST_F(Layout, TotalsSkipNullsAndTheRowsThatFailTheCondition) {
    // The count is 4, for h, chata, d and c, while the average divides 1.00 by the 3 amounts that
    // are present. The highest name is chata because Slovak order puts ch after h.
    EXPECT_THAT(texts(R"(
        detail 0
        summary 5
          field 0 0 20 4 total=count : amount
          field 0 0 20 4 total=sum : amount
          field 0 0 20 4 total=average : amount
          field 0 0 20 4 total=lowest : amount
          field 0 0 20 4 total=highest : name)",
                      "h=0.10, chata=0.20, x=100, d, c=0.70", "name # 'x'"),
                ElementsAre("4 1.00 0.33 0.10 chata"));
}

TEST_F(Layout, RowThatMovesToTheNextPageIsCountedThereOnly) {
    // Header and footer leave 20 mm, room for two rows. Row c opens the second page, whose header
    // has c's name but carried still at 130, before c's amount is added; the first footer keeps b
    // and 130.
    EXPECT_THAT(texts(R"(
        page paper=100x30
        variable name=carried initial=100 : carried + amount
        page_header 5
          field 0 0 30 4 : "[" + TRIM(name) + STR(carried, 4)
        detail 10
          field 0 0 20 4 total=sum reset=page picture=99 : amount
        page_footer 5
          field 0 0 20 4 total=sum reset=page picture=99 : amount
          field 0 0 40 4 : TRIM(name) + STR(carried, 4) + STR(_pageno, 2) + STR(_pagetotal, 2) + "]")",
                      "a=10, b=20, c=30"),
                ElementsAre("[a 100 10 30 30 b 130 1 2]", "[c 130 30 30 c 160 2 2]"));
}

TEST_F(Layout, GroupsAndPages) {
    const auto source = [](std::string_view options) {
        return fmt::format(R"(
            page paper=100x35
            group_header 10 {} : name
              field 0 0 20 4 : name
            detail 10
              field 0 0 20 4 picture=9 : amount
            page_footer 5
              field 0 0 20 4 : "p" + STR(_pageno, 1))",
                           options);
    };
    // The footer leaves 30 mm. Group a takes 20, and b's header would fit in the last 10 but its
    // row would not, so both move on.
    EXPECT_THAT(texts(source(""), "a=1, b=2"), ElementsAre("a 1 p1", "b 2 p2"))
        << "a header stays with its row";
    EXPECT_THAT(texts(source(""), "a=1, a=2, a=3, b=4"), ElementsAre("a 1 2 p1", "3 b 4 p2"));
    EXPECT_THAT(texts(source("repeat"), "a=1, a=2, a=3"), ElementsAre("a 1 2 p1", "a 3 p2"));
    EXPECT_THAT(texts(source("new_page"), "a=1, a=2, a=3, b=4"), ElementsAre("a 1 2 p1", "3 p2", "b 4 p3"));
    // Restarting the numbers also begins a new page, as new_page does.
    EXPECT_THAT(texts(source("restart_numbering"), "a=1, a=2, a=3, b=4"),
                ElementsAre("a 1 2 p1", "3 p2", "b 4 p1"));
    EXPECT_THAT(texts(source(""), ""), IsEmpty());
}

TEST_F(Layout, LabelsRunAcrossAndReportColumnsRunDown) {
    const auto source = [](std::string_view options) {
        return fmt::format(
            "page paper=100x20 left=4 columns=2 column_width=40 gap=6 {}\ndetail 10\nfield 0 0 20 4 : name",
            options);
    };
    // The second column starts at 4 + 40 + 6 = 50 mm, and two rows of 10 mm fill a column.
    EXPECT_THAT(placed(source("across"), "a, b, c, d, e"),
                ElementsAre("a@4,0 b@50,0 c@4,10 d@50,10", "e@4,0"));
    EXPECT_THAT(placed(source(""), "a, b, c, d, e"), ElementsAre("a@4,0 b@4,10 c@50,0 d@50,10", "e@4,0"));
}

TEST_F(Layout, StretchingTextPushesDownWhatFloatsAndTheNextBand) {
    const std::string source = R"(
        detail 20
          field 0 0 15 4 stretch : name
          label 0 5 15 4 float : floats
          label 30 5 15 4 : stays
          label 50 15 15 4 bottom when=`amount > 0` : low
          box 0 0 80 20 stretch)";
    // The name wraps to three lines and the band grows by 8 mm: floats moves from 5 to 13, low
    // from 15 to 23, and the next band starts at 28 instead of 20.
    EXPECT_THAT(placed(source, "jeden riadok navyše=1, x=0"),
                ElementsAre("jeden@0,0 riadok@0,4 navyše@0,8 floats@0,13 stays@30,5 low@50,23 x@0,28 "
                            "floats@0,33 stays@30,33"));
    EXPECT_NEAR(pages_of(source, "jeden riadok navyše=0")[0].marks.back().box.height / millimetre, 28, 0.3);
}

TEST_F(Layout, TextLongerThanAPageGoesOnWithoutLosingALine) {
    // The 13 mm above the footer hold three lines of 4 mm. The comma in the list begins a second
    // row, so "end" follows the seventh line as a band of its own.
    EXPECT_THAT(texts(R"(
        page paper=100x19
        detail 5
          field 0 0 12 4 stretch : name
        page_footer 6
          label 0 0 20 4 : |)",
                      "one1 two2 three four4 five5 six66 seven, end"),
                ElementsAre("one1 two2 three |", "four4 five5 six66 |", "seven end |"));
}

TEST_F(Layout, TextIsCutToItsFieldButANumberNeverIs) {
    EXPECT_THAT(
        texts("detail 5\nfield 0 0 6 4 : name\nfield 20 0 6 4 right : amount", "111111111=1234567.89"),
        ElementsAre("111 1234567.89"));
}

TEST_F(Layout, ErrorQuotesTheExpressionAndLeavesVariablesAndCursorAsTheyWere) {
    environment.variables.set("n", "outer");
    db::Cursor& data = rows("a=1, b=0, c=2");
    KeptPages output;

    EXPECT_FAILS(lay_out(parse_source("variable name=n : 1 / amount\ndetail 5"), data, "", output),
                 Errc::division_by_zero, "1 / amount");

    EXPECT_EQ(environment.variables.get("n"), Value("outer"));
    EXPECT_FALSE(environment.variables.exists("_pageno"));
    // The cursor ends on row 3, not on row 2, whose zero raised the error.
    EXPECT_EQ(data.record(), 3);
}

TEST_F(Layout, PageWithoutRoomIsAnErrorAndNotAnEndlessReport) {
    EXPECT_FAILS(pages_of("page_header 297\ndetail 5\nfield 0 0 20 4 : name", "a"), Errc::invalid_argument,
                 "no room");
}

}  // namespace
}  // namespace virmo::report
