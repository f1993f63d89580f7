/*
 * Checks the way from a memo of comma-separated lines to a cursor and back. After init(), cretaz()
 * fills the cursor named by ccursor and cursor_to_prem() joins its rows again. With a source memo
 * the result is written to the owner's current record; without one it is returned.
 */
#include "controls/memoengine.h"

#include <gmock/gmock.h>

#include "support/workstation.h"

namespace virmo::controls {
namespace {

using Lines = std::vector<std::string>;

struct MemoEngine : testing::Test {
    test::Drives drives;
    test::Workstation pc{drives};
    db::Cursor& owner = pc.session.create_cursor("firma", db::parse_fields("zoznam M"));
};

TEST_F(MemoEngine, ReadsAMemoAndWritesItBack) {
    struct Case {
        std::string fields, widths, stored_fields, memo;
        Lines rows;
        std::string written;
    };
    // Blank lines are dropped, and a lone line feed also ends a row. Width 3 counts characters,
    // not bytes, so ščť stays whole. A line with just a comma becomes an empty row that is not
    // written back.
    const Case cases[] = {
        {"pole", "30", "", "abc\r\nžľab\r\n", {"abc", "žľab"}, "abc\r\nžľab\r\n"},
        {"pole", "30", "", "\r\n  \r\nabc\nlast", {"abc", "last"}, "abc\r\nlast\r\n"},
        {"pole", "3", "", "ščťžý,more\r\n", {"ščť"}, "ščť\r\n"},
        {"kod, nazov", "2,5", "", "A1,abc\r\n,\r\nB2\r\n", {"A1|abc", "|", "B2|"}, "A1,abc\r\nB2,\r\n"},
        {"kod,nazov,pozn", "2,5,5", "kod,nazov", "A1,abc,x\r\n", {"A1|abc|"}, "A1,abc\r\n"},
        {"kod,naz", "2,5", "nazov", "A1,abc\r\n", {"A1|"}, "A1,\r\n"},
        {"pole", "30", "", "", {}, ""},
    };
    for (const Case& given : cases) {
        SCOPED_TRACE(given.memo);
        owner.append({{"zoznam", given.memo}});
        memoengine engine(pc.session);
        engine.cmenozdroj = "firma.zoznam";
        engine.ccurmenapoli = given.fields;
        engine.ccurvelkpoli = given.widths;
        engine.ccurdatapolia = given.stored_fields;
        ASSERT_TRUE(engine.init());

        engine.cretaz();
        // A second fill replaces the rows instead of doubling them.
        engine.cretaz();
        EXPECT_EQ(test::lines_of(pc.session[engine.ccursor]), given.rows);
        engine.cursor_to_prem();
        EXPECT_EQ(owner.text("zoznam"), given.written);
    }
    EXPECT_EQ(pc.session.aliases(), Lines{"firma"});
}

TEST_F(MemoEngine, WithoutAMemoItNeedsATextAndOnlyReturnsItsLines) {
    memoengine engine(pc.session);
    engine.ccurmenapoli = "kod,druh,pozn";
    engine.ccurvelkpoli = "5,5,5";
    engine.ccurdatapolia = "kod,druh";
    EXPECT_FALSE(engine.init());
    ASSERT_TRUE(engine.init("a,1\r\nb,2\r\n"));
    engine.cretaz();
    db::Cursor& rows = pc.session[engine.ccursor];
    rows.append({{"pozn", "x"}});
    // Separators inside a value would break the line apart, so the comma becomes a semicolon, and
    // CR and LF a space each.
    rows.append({{"kod", "c,d"}, {"druh", "e\r\nf"}});
    rows.go(2);

    EXPECT_EQ(engine.cursor_to_prem(), "a,1\nb,2\n,\nc;d,e  f");
    EXPECT_EQ(engine.npocetriadkov, 3U);
    EXPECT_EQ(rows.record(), 2);
}

}  // namespace
}  // namespace virmo::controls
