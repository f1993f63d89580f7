/*
 * Drives the engine's table packing, its deletion of orphaned rows and its listing of archives, on
 * local books and on server books. Each test prepares rows, folders or databases, calls the engine
 * and reads the result back from the tables. A second workstation comes in where a table must be
 * held by somebody else. The packing tests measure by record_count(), which includes rows that are
 * marked deleted.
 */
#include "accounting/data.h"
#include "books_fixture.h"

namespace virmo::accounting {
namespace {

using namespace testing;

class Packing : public Books {
protected:
    /// Leaves it open, with a row and a deleted one.
    void wear(const std::string& table) {
        // The last row appended is the current one, so erase() marks the row with key 2:
        // record_count() gives 2 until the table is packed and 1 after.
        db::Cursor& rows = pc.open(table);
        for (const int key : {1, 2}) rows.append({{"primkey", key}});
        rows.erase();
    }

    data engine{pc.runtime};
};

TEST_F(Packing, TableHeldElsewhereIsListedUntilItIsPacked) {
    wear("pdph");
    wear("pdennik");
    pc.session.open_container("ucty");
    const db::Cursor* view = &pc.session.open("dennik");
    test::AppWorkstation colleague = installation.at_company();
    colleague.open("pdphkv");
    colleague.open("pdph");
    runtime::Progress progress;
    engine.form.progress = &progress;
    // Six entries, one of them after a blank and one repeated in another case. The progress counts
    // all six, yet pdph comes into paktable once.
    engine.czoznampakdbf = "dennik, odb_fakt,pdphkv,pdph,PDPH,pdennik";

    engine.pakuj();

    EXPECT_THAT(stored("paktable", "daba"), ElementsAre("pdphkv", "pdph"));
    EXPECT_EQ(pc.session["pdph"].record_count(), 2);
    EXPECT_EQ(pc.session["pdennik"].record_count(), 1);
    EXPECT_FALSE(pc.session["pdennik"].is_exclusive());
    EXPECT_EQ(pc.session.find("dennik"), view);
    EXPECT_EQ(pc.session.current_alias(), "pdennik");
    EXPECT_EQ(progress.nteplomer.get(), 6);
    EXPECT_EQ(progress.cteplomer.get(), "Pdennik");
    EXPECT_THAT(pc.dialogs.notices, IsEmpty());

    colleague.session.close("pdph");
    engine.form.progress = nullptr;
    // pdph leaves the list once it is packed, and paktable is then packed itself, down to one
    // record; pdphkv stays because the colleague still holds it.
    engine.pakuj("pdph,paktable");

    EXPECT_THAT(stored("paktable", "daba"), ElementsAre("pdphkv"));
    EXPECT_EQ(pc.session["pdph"].record_count(), 1);
    EXPECT_EQ(pc.session["paktable"].record_count(), 1);
    EXPECT_THAT(pc.dialogs.notices, Contains(StartsWith("Prebieha odstraňovanie")));
}

TEST_F(Packing, UnsavedRowsSurviveAndAnArchiveKeepsNoList) {
    wear("pdph");
    pc.session["pdph"].set_buffering(db::Buffering::optimistic_table);
    // The row exists in the buffer alone, so a pack that threw the buffer away would lose it.
    pc.session["pdph"].append({{"primkey", 3}});
    pc.oapp.larchiv = true;

    engine.paktable("pdph");

    EXPECT_TRUE(pc.session["pdph"].has_changes());
    EXPECT_TRUE(pc.variables.flag("llarchiv"));
    EXPECT_FALSE(pc.files.is_file("paktable.dbf"));
}

TEST_F(ServerBooks, OrphanedRowsOfOneModuleAreDeleted) {
    const Lines children{"s_dennik", "s_jdennik", "s_dph", "h_dennik", "h_jdennik"};
    for (const char* table : {"s_doklady", "h_doklady"}) pc.open(table).append({{"pdoklad", "kept"}});
    for (const std::string& table : children) {
        for (const char* key : {"kept", "gone"}) pc.open(table).append({{"pdoklad", key}});
    }
    const auto counts = [&] {
        // One digit a table, in the order of children, so "12122" means that s_dennik and s_dph
        // lost their orphan.
        std::string digits;
        for (const std::string& table : children) digits += std::to_string(stored(table, "pdoklad").size());
        return digits;
    };
    data engine(pc.runtime);

    engine.pakreltables("s_doklady");
    EXPECT_EQ(counts(), "22222");
    engine.pakreltables("S_DOKLADY");
    EXPECT_EQ(counts(), "12122");
    // With druc set to J the call for H_DOKLADY cleans h_jdennik and leaves h_dennik at two;
    // without it the call for S_DOKLADY cleaned s_dennik and left s_jdennik.
    pc.variables.set("druc", "J");
    engine.pakreltables("H_DOKLADY");
    EXPECT_EQ(counts(), "12121");
    EXPECT_THAT(stored("s_dph", "pdoklad"), ElementsAre("kept"));
}

TEST_F(Books, ArchiveFoldersAreListedWithTheirLocks) {
    for (const char* name : {"UCT2312", "UCT2112", "SKL2406", "UCT2212"})
        pc.files.make_directory(host::path::join("ARCHIV", name));
    data engine(pc.runtime);
    engine.form.cpathfirma = pc.files.current_directory();

    engine.kontrolaarchivu("S");
    EXPECT_THAT(test::lines_of(pc.session["_aktarc"], "capl, adresar, obdobie"),
                ElementsAre("S|SKL2406|06/2024"));

    pc.session["e_arclock"].append({{"adresar", "UCT2212"}});
    engine.kontrolaarchivu();
    const db::Cursor& list = pc.session["_aktarc"];
    EXPECT_THAT(test::lines_of(list, "obdobie"), ElementsAre("12/2021", "12/2022", "12/2023"));
    // The latest of the three folders is the one free of locksys, while lockuser follows the row
    // in e_arclock.
    EXPECT_THAT(test::lines_of(list, "adresar", db::where("locksys", false)), ElementsAre("UCT2312"));
    EXPECT_THAT(test::lines_of(list, "adresar", db::where("lockuser", true)), ElementsAre("UCT2212"));
}

TEST_F(ServerBooks, ArchiveDatabasesAreListedUpToNextYear) {
    // 04 and 26 are the two ends of the accepted years, 03 and 27 the first ones outside.
    for (const char* name : {"FIRMA_U03", "FIRMA_U04", "FIRMA_S23", "FIRMA_U26", "FIRMA_U27"})
        company->server.create_database(name);
    company->database.execute("INSERT INTO e_arclock (adresar) VALUES ('FIRMA_U04')");
    data engine(pc.runtime);

    engine.kontrolaarchivu();
    const db::Cursor& list = pc.session["_aktarc"];
    EXPECT_THAT(test::lines_of(list, "adresar, obdobie"), ElementsAre("FIRMA_U04|2004", "FIRMA_U26|2026"));
    EXPECT_THAT(test::lines_of(list, "adresar", db::where("lockuser", true)), ElementsAre("FIRMA_U04"));
    EXPECT_EQ(engine.form.cdatabase, "FIRMA");

    // With a year the call answers whether that archive exists: FIRMA_S23 does, FIRMA_U23 does
    // not.
    EXPECT_TRUE(engine.kontrolaarchivu("S", 23));
    EXPECT_FALSE(engine.kontrolaarchivu("U", 23));
    EXPECT_EQ(pc.session["_aktarc"].count(), 0);
}

}  // namespace
}  // namespace virmo::accounting
