/*
 * Exercises the saving of buffered rows, singly with uloz and as a set with ulozsada, along with
 * the history, change stamps and undo that belong to it. A case changes a cursor, calls the engine
 * and compares what the cursor shows with what stored() reads from the table. engine.form passes
 * state both ways: the case says whether the record is new, and the engine leaves its stamp and
 * editing state there. The history settings come from the active runtime form instead, so a case
 * that wants a history must create a HistoryForm first. Saving cases run on both homes, while
 * those on Books or ServerBooks run on one.
 */
#include "books_fixture.h"

namespace virmo::accounting {
namespace {

using namespace testing;

const std::string discarded = "\r\rÚpravy záznamu nebudú uplatnené...";

/// An active form that keeps a history of documents.
struct HistoryForm : runtime::Form {
    explicit HistoryForm(runtime::Runtime& runtime) : Form(runtime, "u_doklad") {
        add_property("lcihistoria", true);
        add_property("cdbfhistory", "hist_dokl");
        add_property("ckluchistory", "pdoklad");
        add_property("lhistorypolozky", true);
        // The engine is never handed this form; it finds the history properties through the
        // runtime, which is why the form has to be active.
        activate();
    }
};

using Saving = AnyBooks;
ON_BOTH_HOMES(Saving);

TEST_P(Saving, StampsCreationThenChangeAndFinalisesTheNumberOnlyOfANewRecord) {
    data engine(pc.runtime);
    int numbered = 0;
    engine.form = {.calias = "skl_dokl", .lcipridaj = true, .zapiscislo = [&] { ++numbered; }};
    db::Cursor& table = frame::require_dbf(pc.runtime, "skl_dokl");

    table.append({{"id_dl", "A"}});
    EXPECT_TRUE(engine.uloz());
    EXPECT_EQ(stored("skl_dokl", "id_dl, vytvoril, uzivatel"), Lines{"A|jana|"});
    // The clock moves only when a case lets it sleep, so times can be compared exactly.
    const DateTime created = pc.clock.now();

    engine.form.lcipridaj = false;
    pc.oapp.cusername = "peter";
    pc.clock.sleep(std::chrono::hours(1));
    // Nothing in the row has changed, yet the save stamps the user and the time of change. The
    // creator and the creation time must survive it, and the number must not be made final again.
    EXPECT_TRUE(engine.uloz());

    EXPECT_EQ(stored("skl_dokl", "id_dl, vytvoril, uzivatel"), Lines{"A|jana|peter"});
    EXPECT_EQ(table.date_time("casvytvor"), created);
    EXPECT_EQ(table.date_time("caszmeny"), pc.clock.now());
    EXPECT_EQ(numbered, 1);
    EXPECT_THAT(pc.dialogs.notices, IsSupersetOf({"Uloženie údajov...", "Dáta boli uložené "}));
    EXPECT_FALSE(pc.dialogs.notice_showing);
    // The change stamp is written for local tables and stays empty on the server.
    EXPECT_EQ(engine.form.cid_update.empty(), company.has_value());
}

TEST_P(Saving, DuplicateKeyIsExplainedAndReverted) {
    data engine(pc.runtime);
    db::Cursor& documents = frame::require_dbf(pc.runtime, "doklady");
    for (const char* key : {"A", "B"}) {
        documents.append({{"pdoklad", key}});
        ASSERT_TRUE(engine.uloz("doklady"));
    }
    // After a refusal the engine goes back to the record noted here, so the cursor must stand on B
    // and not on the rejected row.
    engine.form.nzaznam = documents.record();

    // The Slovak text ends with the remark that the changes are dropped, the English one has no
    // such tail, and the title is the same for both. The refusal is explained in a box and does
    // not reach the error handler.
    for (const char* language : {"SK", "EN"}) {
        pc.variables.set("e_jazyk", language);
        documents.append({{"pdoklad", "A"}});
        EXPECT_FALSE(engine.uloz("doklady"));
        EXPECT_FALSE(documents.has_changes());
        EXPECT_EQ(documents.trimmed("pdoklad"), "B");
    }
    const auto box = [](std::string text) { return host::Message{text, 16, "Chyba primárneho kľúča"}; };
    EXPECT_THAT(
        pc.dialogs.messages,
        ElementsAre(box("Zápisom údajov by sa narušila jedinečnosť údajov v tabuľke (doklady) !" + discarded),
                    box("Problem with unique ID, record won't saved !")));
    EXPECT_THAT(errors, IsEmpty());
}

TEST_P(Saving, HistoryHoldsCreationChangesAndDescriptions) {
    HistoryForm form(pc.runtime);
    data engine(pc.runtime);
    engine.form = {.calias = "doklady", .lcipridaj = true};
    db::Cursor& documents = frame::require_dbf(pc.runtime, "doklady");
    documents.append({{"pdoklad", "A"}, {"doklad", "1"}, {"datum", Date(2025, 1, 31)}});
    engine.uloz();

    engine.form.lcipridaj = false;
    pc.runtime.formats.century = true;
    pc.clock.sleep(std::chrono::minutes(1));
    // A save without changes adds no history row, so two rows are expected after three saves.
    engine.uloz();

    engine.cpopiszmeny = "Oprava";
    // The quote and the dashes must reach the history as plain text, on the server too.
    engine.cdovodyzmeny = "preklep'); --";
    documents.set({{"doklad", "2"}, {"datum", Date(2025, 2, 1)}, {"blok", true}});
    engine.uloz();

    EXPECT_THAT(
        stored("hist_dokl", "username, kluc, zmeny, popis, dovody"),
        ElementsAre(
            "jana|A||Vytvorenie záznamu|",
            "jana|A|Doklad,1,2\r\nDatum,31.01.2025,01.02.2025\r\nBlok,Nie,Áno\r\n|Oprava|preklep'); --"));
    // The description is used up by the save; left in place, it would be attached to the next
    // change as well.
    EXPECT_EQ(engine.cpopiszmeny + engine.ctextzmeny, "");
    EXPECT_EQ(pc.session.current_alias(), "doklady");
}

TEST_F(Books, ChangeTextRoundsNumbersAndLeavesOutMemosMoneyAndNulls) {
    db::Cursor& row =
        pc.session.create_cursor("r", db::parse_fields("dat_x N(8,2), m M, y Y, n I NULL, i I"));
    // The row is written before buffering is switched on, so these are the old values that the
    // later ones are compared with.
    row.append({{"dat_x", 12.40_d}, {"n", Value()}});
    row.set_buffering(db::Buffering::optimistic_row);
    row.set({{"dat_x", 12.45_d}, {"m", "x"}, {"y", 1}, {"n", 1}, {"i", -3}});

    // 12.40 and 12.45 differ, so the field is listed although both read 12 after rounding. n was
    // null before and is left out.
    EXPECT_EQ(data(pc.runtime).zistihistzmeny("r"), "Dat_x,12,12\r\nI,0,-3\r\n");
}

TEST_F(Books, ChangeStampIsRenewedUnderTheAliasAsItIsSpelled) {
    data engine(pc.runtime);
    Lines stamps;
    // The third call reuses the row of the first and gives it a new stamp, while "DOKLADY" has a
    // row of its own: two rows after three calls.
    for (const char* alias : {"doklady", "DOKLADY", "doklady"}) {
        EXPECT_TRUE(engine.zapisid_update(alias));
        stamps.push_back(alias + ("|" + engine.form.cid_update));
    }
    EXPECT_NE(stamps[0], stamps[2]);
    EXPECT_THAT(stored("updatetable", "ctable, id_update"), ElementsAre(stamps[2], stamps[1]));

    // The own session must let go of the table first, or the colleague could not open it
    // exclusively.
    pc.session.close("updatetable");
    test::AppWorkstation colleague = installation.at_company();
    colleague.session.open("updatetable", db::Sharing::exclusive);
    EXPECT_FALSE(engine.zapisid_update("doklady"));
}

TEST_P(Saving, ConflictIsOverriddenLocallyAndOnTheServerOnlyOnRequest) {
    data engine(pc.runtime);
    db::Cursor& documents = frame::require_dbf(pc.runtime, "doklady");
    documents.append({{"pdoklad", "A"}});
    engine.uloz("doklady");
    // The change stays in the buffer while the colleague stores another value in the same row, so
    // the save that follows meets a row changed since it was read.
    documents.set("doklad", "mine");
    test::AppWorkstation colleague = installation.workstation();
    enter(colleague);
    colleague.open("doklady").set("doklad", "theirs");

    if (company) {
        // On the server the conflict is reported, and the user's value must remain in the buffer
        // for another attempt.
        EXPECT_FALSE(engine.uloz("doklady"));
        EXPECT_THAT(errors, ElementsAre(Errc::update_conflict));
        EXPECT_TRUE(documents.has_changes());

        // With this switch the call reports success but writes nothing: the server still has
        // "theirs".
        engine.lzakulozview = true;
        EXPECT_TRUE(engine.uloz("doklady"));
        EXPECT_EQ(stored("doklady", "doklad"), Lines{"theirs"});
        engine.lzakulozview = false;
        // This is the request that lets "mine" replace the colleague's value; local tables need
        // none.
        engine.lulozlenjeden = true;
    }
    EXPECT_TRUE(engine.uloz("doklady"));
    EXPECT_EQ(stored("doklady", "doklad"), Lines{"mine"});
}

TEST_F(Books, SetSkipsClosedAndUnchangedAliasesAndRequeriesItsViews) {
    data engine(pc.runtime);
    pc.session.open_container("ucty");
    db::Cursor& view = pc.session.open("dennik");
    db::Cursor& partners =
        frame::require_dbf(pc.runtime, "partner", {.buffering = db::Buffering::optimistic_table});
    partners.append({{"partner", "0001"}});
    // At the end of the table there is no current row with changes, so the set passes over partner
    // and the new row stays in the buffer.
    partners.go_to_end();
    frame::require_dbf(pc.runtime, "doklady").append({{"pdoklad", "A"}});
    frame::require_dbf(pc.runtime, "pdennik").append({{"pdoklad", "A"}, {"primkey", 1}});
    engine.czoznamview = "dennik,odb_fakt";

    // The list of tables is still empty: the call succeeds and saves nothing, and the closed
    // odb_fakt among the views is no obstacle.
    EXPECT_TRUE(engine.ulozsada());
    EXPECT_THAT(stored("doklady", "pdoklad"), IsEmpty());

    // Blanks around a name, an empty item and the closed zakazka must all be tolerated. The open
    // view dennik is read anew afterwards and so shows A.
    engine.czoznamdbf = " doklady ,,zakazka,partner,pdennik";
    EXPECT_TRUE(engine.ulozsada());
    EXPECT_EQ(test::lines_of(view, "pdoklad"), Lines{"A"});
    EXPECT_THAT(stored("partner", "partner"), IsEmpty());
    EXPECT_THAT(pc.dialogs.notices, Contains("Aktualizácia súvisiacich záznamov - dennik..."));
}

TEST_F(Books, RefusedSetLeavesNoTraceAndHoldsNoLockWhileTheUserReads) {
    test::InvoiceForm form(pc);
    HistoryForm history(pc.runtime);
    form.engine.form.zapiscislo = [] { ADD_FAILURE() << "The number of a refused document was made final"; };
    form.enter("A");
    form.engine.ulozpdennik();
    form.engine.ulozdph();
    test::AppWorkstation colleague = installation.at_company();
    // The colleague takes the key that the form's VAT row is about to use, which makes pdph the
    // table that refuses the set.
    colleague.open("pdph").append({{"pdoklad", "B"}, {"primkey", pc.session["pdph"].value("primkey")}});
    // The append can only succeed if no lock on doklady is held while the message is open. It also
    // puts in the B that is expected below, where A must be gone.
    pc.dialogs.on_message = [&](const host::Message&) {
        colleague.open("doklady").append({{"pdoklad", "B"}});
    };

    EXPECT_FALSE(form.engine.ulozsada());

    EXPECT_FALSE(form.engine.lvysltransaction);
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre(HasSubstr("(pdph)")));
    EXPECT_EQ(test::lines_of(form.documents, "pdoklad"), Lines{"B"});
    EXPECT_EQ(test::lines_of(pc.session["pdph"], "pdoklad"), Lines{"B"});
    EXPECT_THAT(test::lines_of(pc.session["pdennik"]), IsEmpty());
    EXPECT_THAT(stored("hist_dokl", "kluc"), IsEmpty());
    EXPECT_EQ(form.engine.form.cid_update, "");
}

TEST_F(ServerBooks, RefusedSetKeepsNothingOnTheServerEither) {
    NEEDS_SIMULATED_SERVER();
    test::InvoiceForm form(pc);
    HistoryForm history(pc.runtime);
    int numbered = 0;
    form.engine.form.zapiscislo = [&] { ++numbered; };
    form.enter("A");
    // A single table of the set is refused, and the others must come out empty as well.
    company->server.refuse("INSERT INTO [pdennik]");

    EXPECT_FALSE(form.save());
    EXPECT_EQ(numbered, 0);
    EXPECT_THAT(stored("hist_dokl", "kluc"), IsEmpty());
    for (const char* table : {"doklady", "pdennik", "pdph"}) {
        EXPECT_THAT(stored(table, "pdoklad"), IsEmpty()) << table;
        // What the form's cursors show agrees with the server.
        EXPECT_EQ(pc.session[table].record_count(), 0) << table;
    }

    company->server.clear_faults();
    // The refused save has also emptied the form's cursors, so the document is entered anew. The
    // number is made final once, not once for each table.
    form.enter("A");
    EXPECT_TRUE(form.save());
    EXPECT_EQ(numbered, 1);
    EXPECT_THAT(stored("pdennik", "ucet"), ElementsAre("311", "602", "343"));
    EXPECT_EQ(stored("pdph", "pdoklad"), Lines{"A"});
    // One for each table of the set.
    EXPECT_THAT(stored("hist_dokl", "kluc"), ElementsAre("A", "A", "A"));
}

TEST_F(Books, RevertAsksFirstAndTellsTheFormWhatCameOfIt) {
    data engine(pc.runtime);
    engine.form = {.calias = "osnova", .lneulozotazka = true};
    db::Cursor& accounts = frame::require_dbf(pc.runtime, "osnova");
    accounts.find("ucet", "311");
    frame::require_dbf(pc.runtime, "doklady");
    // Nothing has been changed yet, so the user is not asked.
    engine.spat();
    EXPECT_THAT(pc.dialogs.messages, IsEmpty());

    accounts.set("nazov", "Zmena");
    // The result is true whether or not the user agrees to leave; form.cuprava tells the two
    // apart. Here no agreement is given, so editing goes on and the changed table becomes the
    // current one.
    EXPECT_TRUE(engine.spat());
    EXPECT_TRUE(engine.form.cuprava);
    EXPECT_EQ(pc.session.current_alias(), "osnova");
    // Asking about a table without changes must not clear the editing state that another table has
    // set.
    EXPECT_FALSE(engine.cijezmenene("doklady", true));
    EXPECT_TRUE(engine.form.cuprava);

    pc.session.select("doklady");
    pc.dialogs.answers = {host::Button::yes};
    EXPECT_TRUE(engine.spat());
    EXPECT_FALSE(engine.form.cuprava);
    EXPECT_EQ(accounts.trimmed("nazov"), "Odberatelia");
    EXPECT_EQ(pc.session.current_alias(), "doklady");

    // Under table buffering the question comes even though nothing has changed since the undo,
    // which makes it the third.
    accounts.set_buffering(db::Buffering::optimistic_table);
    engine.spat();
    const host::Message question{"Skutočne chcete opustiť formulár bez uloženia zmien ?", 292, "Pozor"};
    EXPECT_THAT(pc.dialogs.messages, ElementsAre(question, question, question));
}

}  // namespace
}  // namespace virmo::accounting
