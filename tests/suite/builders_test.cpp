/*
 * Builds the program's databases in an empty workstation and compares the result with their
 * definitions. The builders are called directly or, once the fixture has registered them, by
 * program name and entry, as the module table names them. The tests cover both kinds of
 * bookkeeping, the joins behind the views, and the repair of single tables that were lost.
 */
#include "suite/builders.h"

#include "suite/lists.h"
#include "suite/vmtabini.h"
#include "support/errors.h"
#include "support/workstation.h"

namespace virmo::suite {
namespace {

using namespace testing;
using test::lines_of;

class Builders : public Test {
protected:
    Builders() { register_builders(station.runtime); }

    bool exists(const std::string& table) const { return station.files.is_file(table + ".dbf"); }
    void run_entry(const std::string& entry) { station.runtime.run_program("SKLADBC", {entry}); }

    test::Drives drives;
    test::Workstation station{drives};
    db::Session& session = station.session;
};

// The parameter is the kind of bookkeeping, so the test below runs once for double and once for
// single entry.
class Company : public Builders, public WithParamInterface<Bookkeeping> {};

TEST_P(Company, HasEveryTableAndViewOfItsKind) {
    for (const Database& database : databases()) {
        // A database without a builder of its own for single entry is the same for both kinds and
        // is built as `both`; only the others follow the parameter.
        build_database(station.runtime, database.name,
                       database.single_entry_builder.empty() ? Bookkeeping::both : GetParam());
    }
    blentora(station.runtime);

    // The builders must close whatever they open; a table left open would show up here.
    EXPECT_THAT(session.aliases(), IsEmpty());
    EXPECT_EQ(exists("pdennik"), GetParam() == Bookkeeping::double_entry);
    EXPECT_EQ(exists("jdennik"), GetParam() == Bookkeeping::single_entry);
    const db::Cursor& catalogue = session.open("dabacis");
    for (const Database& database : databases()) {
        session.open_container(database.name);
        for (const Definition* table : definitions_of(database.name, GetParam())) {
            SCOPED_TRACE(table->name);
            const auto cursor = session.open_private(table->name);
            EXPECT_EQ(cursor->count(), std::ssize(table->rows));
            // Tags and a catalogue row are expected of real tables only.
            if (table->is_view()) continue;

            EXPECT_THAT(cursor->tags(), SizeIs(table->tags.size()));
            // The numbering finds a table's row by the beginning of the alias.
            const auto row = catalogue.first(db::where_begins("alias", text::upper(table->name)));
            ASSERT_TRUE(row);
            // A search by beginning may stop at a longer alias that starts with the same letters,
            // so the first hit has to be the table itself.
            EXPECT_EQ(text::lower(row->trimmed("alias")), table->name);
            EXPECT_EQ(text::lower(row->trimmed("databaza")), database.name);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Company, Values(Bookkeeping::double_entry, Bookkeeping::single_entry));

TEST_F(Builders, ViewsJoinTheBooksWithTheirDocumentsAndPartners) {
    build_database(station.runtime, "ucty", Bookkeeping::double_entry);
    session.open_container("ucty");
    session.use("partner").append({{"partner", "0001"}, {"nazov", "Žitný mlyn"}});
    session.use("doklady").append({{"pdoklad", "A"}, {"datum", Date(2025, 3, 1)}, {"zakltyp", "P"}});
    session.use("pdennik").append({{"pdoklad", "A"}, {"primkey", 1}, {"ucet", "311"}, {"ma_dat", 120}});
    session.use("podbfakt").append({{"primkey", 1}, {"partner", "0001"}, {"cena", 120}, {"ucet_pr", 20}});
    // This invoice names no partner and must still appear in the view, with an empty partner and a
    // payment of 0.00.
    session.use("podbfakt").append({{"primkey", 2}, {"cena", 5}});

    EXPECT_THAT(lines_of(session.open("dennik"), "ucet, ma_dat, datum, zakltyp"),
                ElementsAre("311|120.00|2025-03-01|P"));
    EXPECT_THAT(lines_of(session.open("odb_fakt"), "partner, cena, platba"),
                ElementsAre("0001|120.00|20.00", "|5.00|0.00"));
    EXPECT_EQ(session["odb_fakt"].trimmed("pnazov"), "Žitný mlyn");
}

TEST_F(Builders, RunByTheModuleTableAndHaveTheIndexListWritten) {
    Object oind;
    std::vector<std::string> listed;
    // Notes which database is current at each call, so the list tells for whom the index list was
    // written and in what order.
    oind.expose_method("vytvorzoznamindexov", [&](Arguments) -> Value {
        listed.push_back(session.current_container()->name());
        return true;
    });
    station.runtime.variables.set_object("oind", oind);
    db::Cursor& modules = *vmtabini(station.runtime, "e_zozapl");

    modules.find("aplikacia", "MIRT");
    // The find above places the cursor on the module's row, and the program name is read from
    // there: dbcprgj for the first module, dbcprg for the second.
    station.runtime.run_program(modules.trimmed("dbcprgj"));
    modules.find("oznacenie", "H");
    station.runtime.run_program(modules.trimmed("dbcprg"));
    station.runtime.run_program("BLENTORA");
    // The second run must be harmless. Neither run adds to the list, which holds only the two
    // databases.
    station.runtime.run_program("BLENTORA");

    EXPECT_THAT(listed, ElementsAre("UCTY", "HNIM"));
    EXPECT_EQ(session.open("josnova").count(), std::ssize(definition("josnova").rows));
    EXPECT_FALSE(exists("osnova"));
    EXPECT_TRUE(exists("h_dennik") && exists("h_jdennik"));
    // The object and the list its method writes to are locals of this test, while the station
    // lives longer, so the variable is released before they go.
    station.runtime.variables.release("oind");
}

TEST_F(Builders, EntriesMakeLostTablesAgainInEitherOrder) {
    station.runtime.run_program("SKLADBC");
    // `auto` copies the relations, so they can still be compared after both tables are gone.
    const auto relations = session.open_container("sklad").relations();
    session.remove_table("druh_skl.dbf");
    session.remove_table("skl_skup.dbf");

    // While the entries for DRUH_SKL run, SKL_SKUP is still missing, so the relations must come
    // out complete although one side is made before the other.
    for (const std::string alias : {"DRUH_SKL", "SKL_SKUP"}) {
        for (const std::string entry : {"MakeTable_", "MakeIndex_", "MakeDbprop_"}) run_entry(entry + alias);
    }
    run_entry("viewsall");

    EXPECT_THAT(session.current_container()->relations(), UnorderedElementsAreArray(relations));
    EXPECT_EQ(session.current_container()->caption("druh_skl", "p_ci"), "Cena I");
    session.open("druh_skl").append({{"skl_cislo", "1"}});
    // The refusal of a second "1" shows that the unique index was made again along with the table.
    EXPECT_FAILS(session["druh_skl"].append({{"skl_cislo", "1"}}), Errc::not_unique);
    session.close("druh_skl");

    EXPECT_FAILS(run_entry("MakeTable_DRUH_SKL"), Errc::file_exists);
    EXPECT_FAILS(run_entry("MakeTable_PDENNIK"), Errc::unknown_name);
    EXPECT_FAILS(run_entry("DropTable_SKLAD"), Errc::invalid_argument);
    // Still the one row: neither the rejected duplicate nor the refused attempt to make the table
    // again changed it.
    EXPECT_EQ(session.open("druh_skl").count(), 1);
}

}  // namespace
}  // namespace virmo::suite
