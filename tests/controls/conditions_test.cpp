/*
 * Checks how a list of codes turns rows of the podmienky system table into rows of the pompodm
 * cursor, and how the applied rows become filter texts and words for the user. The fixture holds
 * the builder, the form and both cursors on one workstation. A test changes the definitions first,
 * runs the builder and then reads the cursor, the form's properties or the runtime variables.
 * Conditions from a tree node enter the same cursor through a free function, without the builder.
 */
#include "controls/conditions.h"

#include <gmock/gmock.h>

#include "controls/ofilter.h"
#include "controls/system_tables.h"
#include "support/workstation.h"

namespace virmo::controls {
namespace {

using test::lines_of;
using testing::ElementsAre;
using testing::IsEmpty;

// The references among the members are bound to objects inside pc, so drives and pc must stay
// declared ahead of them. All members are ready when the constructor body fills in the variables.
struct Conditions : testing::Test {
    Conditions() {
        // The text "stale" gives away a property that the builder failed to write, even where the
        // right result is an empty text.
        for (const char* name : {"pfilter", "pfilterbrow", "pfiltersql"}) form.add_property(name, "stale");
        builder.cdabafilter = "pompodm";
        variables.set("e_jazyk", "SK");
        variables.set("zac_ob", Date(2025, 1, 1));
        variables.set("kon_ob", Date(2025, 3, 31));
    }

    /// Defines the code "x" anew.
    void define(const db::Values& values) {
        // The old row goes first, so that no field set by one case of a table of cases is still
        // there in the next.
        definitions.erase_all(db::where("kod", "x"));
        definitions.append(
            {{"kod", "x"}, {"nazov", "Meno"}, {"pole", "POLE"}, {"operator", "="}, {"prvok", "hodnota"}});
        // Overrides the defaults of the row just appended, so a case names just the fields in
        // which it differs.
        definitions.set(values);
    }

    // Looks the cursor up by its alias after the build, so it also reads one that a test has
    // created anew under that name.
    std::vector<std::string> filled(std::string_view code_list, std::string_view fields) {
        builder.defapodmienka(code_list);
        return lines_of(pc.session["pompodm"], fields);
    }

    std::string text_of(const char* property) const { return form.property(property)->text(); }

    test::Drives drives;
    test::Workstation pc{drives};
    expr::Variables& variables = pc.runtime.variables;
    db::Cursor& conditions = open_conditions(pc.session, "pompodm");
    db::Cursor& definitions = system_table(pc.runtime, "podmienky");
    Object form;
    ofilter builder{pc.runtime, form};
};

TEST_F(Conditions, TheCodeListSaysWhichAreInsertedMandatoryAndHidden) {
    definitions.append({{"kod", "12"}});
    // Neither no nor bad turns up among the codes below: the condition of the first is false, and
    // the second names nie_je, which the fixture does not set.
    definitions.append({{"kod", "no"}, {"podmienka", "1=2"}});
    definitions.append({{"kod", "bad"}, {"podmienka", "nie_je"}});
    define({{"defacheck", true}, {"podmienka", "e_jazyk='SK'"}});

    // Eleven entries give six rows. Blanks around a code do not count, and codes are stored in
    // lower case. f, in lower case and without a mark, gets no row, whereas S gets one that is not
    // applied. Z has the mark @ alone and is both hidden and mandatory. X has no mark either, but
    // its defacheck makes it start applied.
    builder.defapodmienka("!p, f, S ,@Z,!@d,X,!12,NO,BAD,QQ,de");

    EXPECT_THAT(lines_of(conditions, "kod", db::where("cidefault", true)),
                ElementsAre("p", "s", "z", "d", "x", ""));
    EXPECT_THAT(lines_of(conditions, "kod", db::where("pouzit", false)), ElementsAre("s"));
    EXPECT_THAT(lines_of(conditions, "kod", db::where("povinne", true)), ElementsAre("p", "z", "d"));
    EXPECT_THAT(lines_of(conditions, "kod", db::where("neukazovat", true)), ElementsAre("z", "d", ""));

    // Called without a list, the builder ends with the same six rows and does not add six more; an
    // empty list leaves none.
    builder.defapodmienka();
    EXPECT_EQ(conditions.count(), 6);
    EXPECT_THAT(filled("", "kod"), IsEmpty());
}

TEST_F(Conditions, TheDefaultValueBecomesALiteralOfItsTypeAndWords) {
    // Each expected text is the filter, a bar and the words. defavalue goes before defaprem, so 5
    // wins over 7, and 5.6 is rounded to 6. A value that does not suit its type is quoted whole:
    // "1 .OR. .T." in a numeric condition becomes a text literal and cannot widen the filter. A
    // value with an apostrophe gets double quotes, since the single ones would end early.
    const std::pair<db::Values, const char*> cases[] = {
        {{{"defavalue", "5"}, {"typpola", "N"}, {"defaprem", "7"}}, "POLE=5|Meno=5"},
        {{{"defaprem", "5.6"}}, "POLE=6|Meno=6"},
        {{{"defaprem", "-12345678"}}, "POLE=-12345678|Meno=-12345678"},
        {{{"defaprem", "zac_ob"}, {"operator", ">="}}, "POLE>={^2025-01-01}|Meno>=01.01.25"},
        {{{"defavalue", "31.12.2024"}, {"typpola", "D"}}, "POLE={^2024-12-31}|Meno=31.12.24"},
        {{{"defavalue", ".T."}, {"typpola", "L"}, {"vyrazslk", "Slová"}}, "POLE=.T.|Meno"},
        {{{"defaprem", "'311_'"}, {"pole", "UCET_MD"}}, "UCET_MD='311'|Meno=311"},
        {{{"defavalue", "a' .OR. .T."}, {"prvok", ""}}, "POLE=\"a' .OR. .T.\"|Meno"},
        {{{"defavalue", "1 .OR. .T."}, {"typpola", "N"}, {"vyrazslk", "Slová"}}, "POLE='1 .OR. .T.'|Slová"},
        {{{"vyrazfox", "EMPTY(pole)"}}, "EMPTY(pole)|Meno="},
        {{{"prvok", "vyberobdobia"}}, "(POLE>=zac_ob .and. POLE<=kon_ob)|Meno od 01.01.25 do 31.03.25"},
    };
    for (const auto& [values, expected] : cases) {
        define(values);
        EXPECT_THAT(filled("X", "podm_fox,podm_slk"), ElementsAre(expected)) << values;
    }

    variables.set("e_jazyk", "EN");
    EXPECT_THAT(filled("N,C", "podm_slk"), ElementsAre("Unpaid", "Amount>=5000"));
}

TEST_F(Conditions, AnAppliedOneIsCarriedOverOnlyUnderItsOwnCode) {
    builder.defapodmienka("!P,!F,S");
    // The marker stands in all the old rows, so where it survives, the text was taken over and not
    // built again. p keeps it, while F gets a fresh text.
    conditions.set_all({{"podm_fox", "kept"}});
    builder.lprenosfiltra = true;

    EXPECT_THAT(filled("p,F,s", "podm_fox"), ElementsAre("kept", "FAKTURA=''"));
}

TEST_F(Conditions, ACursorWithCategoriesIsSortedIntoColourBands) {
    // The field list is copied before the alias gets its new cursor, which differs from the old
    // one by the category field alone.
    db::Fields fields = conditions.schema().fields();
    fields.push_back(db::parse_fields("kategoria C(10)").front());
    pc.session.create_cursor("pompodm", fields);
    for (const auto& [code, category] : {std::pair{"p", "A"}, {"s", "B"}, {"f", "C"}, {"z", "B"}}) {
        definitions.set_all({{"kategoria", category}}, db::where("kod", code));
    }

    // Categories come in descending order, C, B, A, and equal ones keep the order of the list, s
    // before z. Just the middle band has a value in farba, so neighbouring bands differ.
    EXPECT_THAT(filled("P,S,F,Z", "kod,farba"), ElementsAre("f|", "s|B", "z|B", "p|"));
}

TEST_F(Conditions, PrintMarksAreInEveryTextButTheGridsFilter) {
    builder.defapodmienka("!T,P");
    // The trailing blank of the tag is dropped before its length is taken, hence LEFT with 2 and
    // not 3.
    set_tree_condition(conditions, "stredisko", "12 ");
    builder.vytvorvyraz();

    EXPECT_EQ(text_of("pfilter"), "CITLAC=.T. .AND. LEFT(STREDISKO,2)='12'");
    EXPECT_EQ(variables.text("pfilter"), text_of("pfilter"));
    // The grid's filter leaves the mark out, so that rows without a mark stay visible and can
    // still be ticked.
    EXPECT_EQ(text_of("pfilterbrow"), "LEFT(STREDISKO,2)='12'");
    EXPECT_EQ(text_of("pfiltersql"), "citlac=1");
    EXPECT_EQ(variables.text("e_tlpodm"), "Označené na tlač, Stredisko  12.");

    // A logical false in this property is left as it is, while the other texts are emptied when no
    // condition is applied.
    form.set_property("pfiltersql", false);
    builder.defapodmienka("P");
    builder.vytvorvyraz();
    EXPECT_EQ(text_of("pfilter") + text_of("pfilterbrow") + variables.text("e_tlpodm"), "");
    EXPECT_EQ(form.property("pfiltersql"), Value(false));
}

TEST_F(Conditions, OnlyTheLastTagOfTheTreeHolds) {
    // The filter compares as many characters as the tag has, so a node also takes in the longer
    // codes below it, except for druh, which is compared whole. The dots in the words fill a short
    // tag up: "1" becomes "1..". A blank tag ends the condition.
    const std::tuple<const char*, Value, const char*, const char*> cases[] = {
        {"stredisko", "1", "LEFT(STREDISKO,1)='1'", "Stredisko  1.."},
        {"skupina", "12345678901", "LEFT(SKUPINA,11)='12345678901'", "Skupina  12345678901"},
        {"druh", "A'1", "DRUH=\"A'1\"", "Druh  A'1"},
        {"druh", 1234567, "DRUH=1234567", "Druh  1234567"},
        {"druh", " ", "", ""},
    };
    for (const auto& [field, tag, filter, words] : cases) {
        set_tree_condition(conditions, field, tag);
        EXPECT_EQ(applied_conditions(conditions).filter, filter);
        EXPECT_EQ(applied_conditions(conditions).words, words);
    }
    // Three fields were used, druh three times over, so a field reuses its row instead of adding
    // another.
    EXPECT_EQ(conditions.count(), 3);
}

TEST_F(Conditions, TheUsersOwnAreListedOnlyWhileApplied) {
    builder.defapodmienka("P");
    // Neither code comes from the list given to the builder. The call has to turn both flags
    // round: the applied row starts hidden and must appear, the other starts visible and must go.
    conditions.append({{"kod", "on"}, {"pouzit", true}, {"neukazovat", true}});
    conditions.append({{"kod", "off"}});

    builder.upravzoznam();

    EXPECT_THAT(lines_of(conditions, "kod", db::where("neukazovat", false)), ElementsAre("p", "on"));
}

}  // namespace
}  // namespace virmo::controls
