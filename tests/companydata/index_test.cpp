/*
 * Checks reindexing and structure upgrades on a small company. The fixture opens the ucty
 * container and records every assignment to cvysledok, so messages that a later one overwrites can
 * still be checked. The tests take tags, relations or rows before the work and compare them
 * afterwards, because a rebuild may repair keys and remove deleted rows but has to keep the rest.
 */
#include "companydata/index.h"

#include "companydata/company_fixture.h"
#include "companydata/o_instalaciafirmy.h"

namespace virmo::companydata {
namespace {

using db::TagKind;
using testing::Contains;
using testing::UnorderedElementsAreArray;

class Reindexing : public AtCompany {
protected:
    Reindexing() {
        oind.cvysledok.on_assign = [this](const std::string& line) { log.push_back(line); };
    }

    db::Container& books = pc.session.open_container("ucty");
    index oind{pc.runtime};
    std::vector<std::string> log;
};

TEST_F(Reindexing, RebuildGivesTheSameTagsAndRelations) {
    table("pdennik")->add_tag({"dolu", "ma_dat", TagKind::regular, "ma_dat > 0", true});
    // The filter holds a literal of 130 characters, which makes it too long for the index list.
    // The tag is still part of the snapshot below, so the rebuild has to keep it.
    table("pdennik")->add_tag({"dlhy", "ucet", TagKind::unique, "ucet <> '" + std::string(130, 'x') + "'"});
    table("pdennik")->erase();
    const auto tags = table("pdennik")->tags();
    const auto relations = books.relations();
    ASSERT_THAT(relations, testing::Not(IsEmpty()));

    oind.vytvorzoznamindexov();
    EXPECT_THAT(log, ElementsAre("Index DLHY tabuľky pdennik - výraz indexu je pre zoznam príliš dlhý"));
    // Clearing drops the DLHY message, which does not end in OK and would fail the check on the
    // rebuild.
    log.clear();
    oind.preindexuj();

    EXPECT_THAT(log, testing::Each(testing::EndsWith("OK")));
    EXPECT_EQ(oind.nteplomer, oind.npocetindexov.get());
    EXPECT_THAT(table("pdennik")->tags(), UnorderedElementsAreArray(tags));
    EXPECT_THAT(books.relations(), UnorderedElementsAreArray(relations));
    // Deleted rows are shown here, so the single line proves that the erased row was removed and
    // that 602 was renumbered to 1.
    EXPECT_THAT(lines_of(*table("pdennik"), "ucet,primkey", db::with_deleted()), ElementsAre("602|1"));

    // With the right numbers and nothing deleted, the table itself is not written again.
    const host::FileId file = pc.files.status("pdennik.dbf")->id;
    oind.preindexuj();
    EXPECT_EQ(pc.files.status("pdennik.dbf")->id, file);
}

TEST_F(Reindexing, DuplicateKeysAreRepairedAndATableInUseIsPassedOver) {
    {
        const auto documents = table("doklady");
        // Without its tags the table accepts a second OF1. The repair keeps the earlier row,
        // 000001, and drops druhý.
        documents->drop_all_tags();
        documents->append({{"pdoklad", "DF1"}});
        documents->append({{"pdoklad", "OF1"}, {"doklad", "druhý"}});
    }
    auto colleague = installation.at_company();
    colleague.open("osnova");

    oind.preindexuj();

    EXPECT_THAT(lines_of(*table("doklady"), "pdoklad,doklad"), ElementsAre("DF1|", "OF1|000001"));
    EXPECT_THAT(log, Contains("Indexujem - primárny kľúč PDOKLAD tabuľky doklady - OK"));
    EXPECT_THAT(log, Contains("Odstránenie vymazaných záznamov - osnova-prístup zamietnutý"));
}

TEST_F(Reindexing, StructureUpgradeOnlyEverWidens) {
    const auto old = [&](const char* name) -> db::Cursor& {
        db::Cursor& made = pc.session.adopt(
            name,
            pc.session.create_table(
                name, db::parse_fields("a C(10), b C(20), c N(12,2), d N(4), e L, g C(8), h C(8), i C(8)")));
        made.append({{"c", 1.25_d}, {"d", 1234}, {"g", "-12.5"}, {"h", "nie"}, {"i", "1.25"}});
        return made;
    };
    // A text becomes a number only when every value reads as one, whole.
    const db::Fields expected =
        db::parse_fields("a C(20), b C(20), c N(12,3), d C(4), e L, g N(5,1), h C(8), i C(8), f D");

    db::Cursor& first = old("prva");
    // Column d asks for C(2) but holds 1234, so it becomes C(4); g holds -12.5, five characters,
    // so N(3,1) grows to N(5,1). In i, 1.25 does not fit one decimal and the column stays text, as
    // does h with nie. Column e is missing from the definition and is kept.
    oind.konstru("prva",
                 "CREATE TABLE x (a C(20), b C(10), c N(12,3), d C(2), g N(3,1), h N(5), i N(5,1), f D)");
    db::Cursor& second = old("druha");
    // Without a definition the call applies the one given for prva, so both tables end with the
    // same fields.
    oind.konstru("druha");

    EXPECT_EQ(first.schema().fields(), expected);
    EXPECT_EQ(second.schema().fields(), expected);
    EXPECT_THAT(lines_of(second, "c,d,g,h,i"), ElementsAre("1.250|1234|-12.5|nie|1.25"));
}

TEST_F(Reindexing, WholeCompanyBuilderUpgradesThroughItsOwnScratchDirectory) {
    const auto before = all_rows();
    o_instalaciafirmy installer(pc.runtime);
    oind.konstruall(installer, company);

    EXPECT_EQ(oind.ctextchyby, "OK");
    EXPECT_TRUE(pc.files.is_file("C:\\VIRMO\\kstutemp\\ucty.irt"));
    EXPECT_EQ(all_rows(), before);
}

}  // namespace
}  // namespace virmo::companydata
