/*
 * Runs cursors against real files, often with a second session, `colleague`, reading or changing
 * what `session` has open. Expected values rest on the fixture's rows: accounts() leaves the
 * cursor on the first of 321, 211 and 311 with sums 20, 30 and 10, and make_books() gives
 * documents A and B with two journal rows for A. With buffering on, an edit reaches the files, and
 * so the colleague, only after a move, commit or close, so the order of steps within a test
 * matters.
 */
#include <filesystem>

#include "platform/db/engine_fixture.h"

namespace virmo::db {
namespace {

using Cursors = Engine;

// The filter matches by prefix, so '3' admits 311, 315 and 321 but not 211. The erased 315 is
// listed with an asterisk until hide_deleted is set.
TEST_F(Cursors, OrderFilterAndHiddenRowsDecideWhatIsShown) {
    Cursor& table = accounts();
    table.append({{"ucet", "315"}, {"suma", 5}});
    table.erase();
    table.set_order("ucet");
    here.runtime.variables.set("limit", 25);
    table.set_filter("ucty.ucet = '3' .AND. suma < limit");
    EXPECT_THAT(lines_of(table, "ucet"), ElementsAre("311", "*315", "321"));

    session.hide_deleted = true;
    ASSERT_TRUE(table.bottom());
    // A failed previous() stays on the first shown row; a failed next() moves past the last, where
    // fields read as empty.
    EXPECT_TRUE(table.previous());
    EXPECT_FALSE(table.previous());
    EXPECT_EQ(table.text("ucet"), "311   ");
    EXPECT_TRUE(table.next());
    EXPECT_FALSE(table.next());
    EXPECT_EQ(table.trimmed("ucet"), "");

    EXPECT_FALSE(table.find("ucet", "31"));
    EXPECT_TRUE(table.find(where_begins("ucet", "31")));
    // whole_table() ignores the filter: 20 + 30 + 10 = 60, without the erased 5. maximum() obeys
    // it, so 211 with its 30 is out and 20 wins.
    EXPECT_EQ(table.sum("suma", whole_table()), 60);
    EXPECT_EQ(table.maximum("suma"), Value(20));
    EXPECT_EQ(table.count(where_holds("DELETED()") && with_deleted()), 1);
}

// The higher kraj comes first, hence Ilava with 1. The rest follow the Slovak alphabet, where case
// is ignored, č follows c and ch comes after h.
TEST_F(Cursors, SortingFollowsTheCollationAndTakesLaterRowsLast) {
    const auto towns = session.make_cursor(parse_fields("kraj I, mesto C(10)"));
    for (const char* town : {"Chlmec", "Čadca", "Ilava", "Holíč", "cífer"})
        towns->append({{"mesto", town}, {"kraj", town[0] == 'I' ? 1 : 0}});
    towns->sort_by({{"kraj", true}, {"mesto"}});
    towns->append({{"mesto", "Abrahám"}});

    EXPECT_THAT(lines_of(*towns, "mesto"),
                ElementsAre("Ilava", "cífer", "Čadca", "Holíč", "Chlmec", "Abrahám"));
}

TEST_F(Cursors, RowBufferIsWrittenOnLeavingAndKeepsOldValues) {
    Cursor& table = accounts();
    const Cursor& seen = colleague.open("ucty");
    table.set_buffering(Buffering::optimistic_row);
    table.set({{"suma", 21}, {"text", "nové"}});

    EXPECT_EQ(table.old_value("suma"), Value(20));
    EXPECT_TRUE(table.field_changed("text"));
    EXPECT_FALSE(table.field_changed("ucet"));
    EXPECT_EQ(lines_of(seen)[0], "321|20.00|");

    // Appending leaves row 321 and so writes its edit. The new row is itself still buffered, yet
    // the number taken here must lead back to it after top() has written it as record 4.
    table.append({{"ucet", "400"}});
    const RecordNumber appended = table.record();
    EXPECT_EQ(lines_of(seen)[0], "321|21.00|nové");
    table.top();
    table.go(appended);
    EXPECT_EQ(table.record(), 4);

    table.set("suma", 9);
    session.close("ucty");
    EXPECT_EQ(lines_of(seen)[3], "400|9.00|");
}

TEST_F(Cursors, TableBufferIsCommittedWholeOrNotAtAll) {
    Cursor& table = accounts();
    table.set_buffering(Buffering::optimistic_table);
    table.set("suma", 1);
    table.append({{"ucet", "500"}});
    table.append({{"ucet", "211"}});

    EXPECT_FAILS(table.commit(), Errc::not_unique);
    // Unlike a row buffer, which is written on closing, a table buffer with changes forbids it.
    EXPECT_FAILS(session.close("ucty"), Errc::uncommitted_changes);
    EXPECT_THAT(lines_of(colleague.open("ucty"), "ucet,suma"),
                ElementsAre("321|20.00", "211|30.00", "311|10.00"));

    // The cursor still stands on the duplicate 211, appended last, so only that row is dropped;
    // the edit of 321 and the new 500 stay to be committed.
    table.revert_row();
    table.commit();
    EXPECT_THAT(lines_of(colleague["ucty"], "ucet,suma"),
                ElementsAre("321|1.00", "211|30.00", "311|10.00", "500|0.00"));
}

// Optimistic buffering takes no lock, so the clash over suma shows only at commit. Overriding
// writes just the fields changed here: suma becomes 1, while the colleague's text stays.
TEST_F(Cursors, ConflictFailsOrIsOverriddenFieldByField) {
    Cursor& table = accounts();
    table.set_buffering(Buffering::optimistic_row);
    table.set("suma", 1);
    colleague.open("ucty").set({{"suma", 2}, {"text", "ich"}});

    EXPECT_FAILS(table.commit(), Errc::update_conflict);
    table.commit(Conflicts::override);
    EXPECT_EQ(lines_of(table)[0], "321|1.00|ich");
}

TEST_F(Cursors, LocksAndExclusiveUseKeepOthersOut) {
    Cursor& table = accounts();
    EXPECT_FAILS(colleague.open("ucty", Sharing::exclusive), Errc::access_denied);
    EXPECT_FAILS(colleague.remove_table("ucty"), Errc::access_denied);
    EXPECT_FAILS(table.pack(), Errc::needs_exclusive);
    Cursor& theirs = colleague.open("ucty");

    table.set_buffering(Buffering::pessimistic_row);
    // The first edit locks the row until the cursor leaves it, so the colleague is refused at once
    // and not at commit. next() writes the row and frees it.
    table.set("suma", 1);
    EXPECT_FALSE(theirs.lock_row());
    EXPECT_FALSE(theirs.lock_table());
    EXPECT_FAILS(theirs.set("suma", 2), Errc::record_locked);
    table.next();
    ASSERT_TRUE(theirs.lock_row());
    EXPECT_EQ(theirs.number("suma"), 1);

    ASSERT_TRUE(theirs.lock_table());
    theirs.unlock_row();
    table.append({{"ucet", "9"}});
    EXPECT_FAILS(table.commit(), Errc::file_locked);
    colleague.close("ucty");
    session.close("ucty");

    session.open("ucty", Sharing::exclusive).pack();
    EXPECT_FAILS(colleague.open("ucty"), Errc::access_denied);
    // Rebuilt, it is still the session's own table.
    EXPECT_EQ(lines_of(session.open("UCTY.DBF", Sharing::exclusive, "znova")), lines_of(session["ucty"]));
}

// A small free table's first look goes on while the opener reads it, and a colleague's write waits for it; a
// large one's ends with the opening, and so does that of a container's table.
TEST_F(Cursors, TheLookThatReadASmallTableWholeGoesOnUntilItsOpenerLetsItGo) {
    accounts();
    session.close("ucty");
    {
        const auto large = session.create_table("velka", parse_fields("text C(100)"));
        for (int row = 0; row < 300; ++row) large->append({{"text", "r"}});
    }
    LastingReading look;
    Cursor& ours = session.open(*here.files.find_place("ucty.dbf"), Sharing::shared, "ucty", look);
    EXPECT_FAILS(colleague.use("ucty").append({{"ucet", "9"}}), Errc::file_locked);
    EXPECT_EQ(ours.record_count(), 3);

    look.end();
    colleague.use("ucty").append({{"ucet", "9"}});
    EXPECT_EQ(ours.record_count(), 4);

    Cursor& large = session.open(*here.files.find_place("velka.dbf"), Sharing::shared, "velka", look);
    colleague.use("velka").append({{"text", "n"}});
    EXPECT_EQ(large.record_count(), 301);

    // A container's table is opened after its catalogue, which its look must not wait for.
    make_books();
    Cursor& journal = session.open(*here.files.find_place("dennik.dbf"), Sharing::shared, "dennik", look);
    colleague.use("dennik").append({{"pdoklad", "A"}, {"suma", 3}});
    EXPECT_EQ(journal.record_count(), 3);
}

TEST_F(Cursors, ATableIsOpenedAsItIsNowAfterAColleagueRenamedOrAddedOne) {
    accounts();
    session.close("ucty");
    EXPECT_EQ(session.open("UCTY").record_count(), 3);
    session.close("ucty");

    // Renamed behind the session's back after it has already opened the table once: nothing it
    // remembers of the old name may outlive the files.
    for (const char* extension : {"dbf", "fpt", "cdx"})
        std::filesystem::rename(drives / fmt::format("c/VIRMO/ucty.{}", extension),
                                drives / fmt::format("c/VIRMO/STARE.{}", text::upper(extension)));
    EXPECT_FAILS(session.open("UCTY"), Errc::file_not_found);
    EXPECT_EQ(session.open("Stare").record_count(), 3);

    colleague.create_table("UCTY", parse_fields("ucet C(6)"))->append({{"ucet", "604"}});
    EXPECT_THAT(lines_of(session.open("ucty")), ElementsAre("604"));
}

// Each case changes the directory between find_place() and open(), so the found place can't be
// taken at its word: open() must deliver what is there now, or fail.
TEST_F(Cursors, ATableFoundAMomentAgoIsOpenedAsItIsOnceAColleagueReplacedRespelledOrRemovedIt) {
    const auto make = [&](const char* account) {
        colleague.create_table("UCTY", parse_fields("ucet C(6)"))->append({{"ucet", account}});
    };
    const std::filesystem::path file = drives / "c/VIRMO/UCTY.DBF";
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"replaced", [&] { make("604"); }, {"604"}},
        {"spelled otherwise", [&] { std::filesystem::rename(file, drives / "c/VIRMO/Ucty.dbf"); }, {"321"}},
        {"removed", [&] { std::filesystem::remove(file); }, {}},
    };
    for (const Case& each : cases) {
        // The respelled file of an earlier round would otherwise stand beside the new UCTY.DBF
        // where the file system tells case apart. Removing an absent file is no error.
        std::filesystem::remove(drives / "c/VIRMO/Ucty.dbf");
        make("321");
        const std::optional<host::Place> found = here.files.find_place("ucty.dbf");
        ASSERT_TRUE(found);

        each.change();

        if (each.rows.empty()) {
            EXPECT_FAILS(session.open(*found, Sharing::shared), Errc::file_not_found) << each.what;
            continue;
        }
        EXPECT_EQ(lines_of(session.open(*found, Sharing::shared)), each.rows) << each.what;
        EXPECT_EQ(session["ucty"].path(), R"(C:\VIRMO\ucty.dbf)") << each.what;
        session.close("ucty");
    }
}

// poist_ulica and poist_ulica2 agree in their first ten characters, all that a DBF header keeps of
// a name, so only the container can tell them apart.
TEST_F(Cursors, ChangedColumnsKeepValuesTagsAndCaptions) {
    Container& container = session.create_container("MZDY");
    auto table = session.create_table(
        "poist", parse_fields("id I AUTOINC, poist_ulica C(8), poist_ulica2 C(8), kod N(3)"), container);
    table->add_tag({"ulica", "UPPER(poist_ulica)", TagKind::primary});
    table->add_tag({"kod", "kod"});
    container.set_captions("poist", {{"poist_ulica", "Ulica poisťovne"}});
    table->append({{"poist_ulica", "Dlhá"}, {"poist_ulica2", "Krátka"}, {"kod", 7}});
    // This row uses up id 2 before it is erased and packed away, so the next one must get 3
    // despite the rebuilds between.
    table->append();
    table->erase();
    table->pack();
    table->copy_to("kopia");

    EXPECT_FAILS(table->change_field({"poist_ulica", FieldType::character, 2}), Errc::text_does_not_fit);
    // The copy's one row has kod 7, so nothing is appended here; refill() then replaces the rows
    // with that same one, id included.
    table->append_all(*session.open_private("kopia"), where("kod", 8));
    table->refill(*session.open_private("kopia"));
    table->rename_field("poist_ulica", "ulica_poistovne");
    table->drop_field("kod");
    table->add_field({"pozn", FieldType::memo});
    table->append({{"ulica_poistovne", "Nová"}});
    table.reset();
    session.close_all();

    Cursor& again = colleague.open("poist");
    EXPECT_THAT(lines_of(again, "id,ulica_poistovne,poist_ulica2,pozn"),
                ElementsAre("1|Dlhá|Krátka|", "3|Nová||"));
    EXPECT_THAT(again.tags(), ElementsAre(Tag{"ULICA", "UPPER(ulica_poistovne)", TagKind::primary}));
    EXPECT_EQ(again.container()->caption("poist", "ulica_poistovne"), "Ulica poisťovne");
}

TEST_F(Cursors, TableCanBeFreedFromALostContainer) {
    make_books();
    EXPECT_THAT(session.current_container()->relations(),
                ElementsAre(Relation{"dennik", "pdoklad", "doklady", "pdoklad", ""}));
    session.free_table("dennik");
    EXPECT_THAT(session.current_container()->relations(), IsEmpty());
    EXPECT_EQ(session.current_container()->tables().size(), 1U);
    session.close_all();

    // With the catalogue lost, the table can't be opened until free_table() cuts its tie to the
    // container, which must work without the catalogue.
    here.files.remove("ucty.dbc");
    EXPECT_FAILS(session.open("doklady"), Errc::damaged_container);
    session.free_table("doklady");
    EXPECT_THAT(lines_of(session.open("doklady")), ElementsAre("A|prvý", "B|"));
}

TEST_F(Cursors, ATableOfAContainerIsFoundAndNamedByTheCatalogueTagsOrWithoutThem) {
    Container& books = session.create_container("KNIHY");
    for (const char* name : {"adresy", "banky", "ceny"}) {
        session.create_table(name, parse_fields("nazov_partnera C(20), ulica_partnera C(20)"), books)
            ->append({{"nazov_partnera", name}});
    }
    session.close_all();
    // Closes everything afterwards, so that each call looks the table up anew. Reading by names
    // longer than ten characters takes the right catalogue entry.
    const auto opened = [&](const char* name) {
        session.open_container("knihy");
        const auto rows = lines_of(session.open(name, Sharing::shared, "t"), "nazov_partnera,ulica_partnera");
        session.close_all();
        return rows;
    };

    EXPECT_THAT(opened("BANKY"), ElementsAre("banky|"));
    EXPECT_THAT(opened("C:\\VIRMO\\CENY.DBF"), ElementsAre("ceny|"));
    // Takes away the catalogue's index, so the same lookups by name and by path must do without
    // tags.
    here.files.remove("knihy.dcx");
    EXPECT_THAT(opened("BANKY"), ElementsAre("banky|"));
    EXPECT_THAT(opened("C:\\VIRMO\\CENY.DBF"), ElementsAre("ceny|"));
}

TEST_F(Cursors, RelationsRestrictAndCascade) {
    make_books("CRR");
    Cursor& documents = session.open("doklady");
    Cursor& journal = session.open("dennik");

    EXPECT_FAILS(journal.append({{"pdoklad", "X"}}), Errc::trigger_failed);
    EXPECT_FAILS(documents.erase(), Errc::trigger_failed);
    documents.set("pdoklad", "C");
    EXPECT_THAT(lines_of(colleague.open("dennik")), ElementsAre("C|1.00", "C|2.00"));
    // Erased journal rows no longer count as references, so the erase() refused above now
    // succeeds.
    journal.erase_all();
    documents.erase();
    EXPECT_THAT(lines_of(documents, "pdoklad"), ElementsAre("*C", "B"));
}

}  // namespace
}  // namespace virmo::db
