/*
 * Checks how the engine saves documents with their journal and VAT lines, and how it posts
 * prepared batches. Documents drives an InvoiceForm: ulozpdennik and ulozdph turn the working
 * cursors into pending rows of pdennik and pdph, which ulozsada writes and spatsada drops. Batches
 * instead fills a predpis cursor and lets vytvordenine do the posting. Both suites run on local
 * tables and on a server, and mostly read their results back through stored.
 */
#include "books_fixture.h"

namespace virmo::accounting {
namespace {

using namespace testing;

class Documents : public AnyBooks {
protected:
    Lines journal() { return stored("pdennik", "pdoklad, ucet, ma_dat, dal"); }
    // Expected rows in saving order at 20% VAT: base 100 gives 120.00 on 311, 100.00 on 602 and
    // 20.00 on 343. The arithmetic is on integers, so base must be a multiple of 5.
    static Lines invoice(const std::string& key, int base) {
        return {fmt::format("{}|311|{}.00|0.00", key, base * 12 / 10),
                fmt::format("{}|602|0.00|{}.00", key, base), fmt::format("{}|343|0.00|{}.00", key, base / 5)};
    }

    test::InvoiceForm form{pc};
    data& engine = form.engine;
};
ON_BOTH_HOMES(Documents);

TEST_P(Documents, AreSavedWithKeysWhicheverRowsAreCurrent) {
    // The clock's milliseconds end up in the keys: 250 gives 1001250 for the first journal row,
    // and the next rows count on from it.
    pc.clock.sleep(host::Milliseconds(250));
    engine.czoznamdbf = "doklady,pdphkv";
    engine.lulozlenjeden = true;
    form.enter("A");
    for (int twice = 0; twice < 2; ++twice) {
        engine.ulozpdennik();
        engine.ulozdph();
    }
    // Moves both tables off their pending rows, so ulozsada passes only if it saves more than the
    // current row.
    pc.session["pdennik"].go_to_end();
    pc.session["pdph"].go_to_end();

    EXPECT_TRUE(engine.ulozsada());

    EXPECT_EQ(engine.czoznamdbf, "doklady,pdphkv,pdennik,pdph");
    EXPECT_EQ(journal(), invoice("A", 100));
    EXPECT_THAT(stored("pdennik", "primkey"), ElementsAre("1001250", "1001251", "1001252"));
    EXPECT_THAT(stored("pdph", "pdoklad, typ, vdan23t, primkey"), ElementsAre(StartsWith("A|V|20.00|10012")));
}

TEST_P(Documents, SavingAgainOrRebuildingNeverDoublesRows) {
    form.enter("A");
    ASSERT_TRUE(form.save());
    const Lines vat_key = stored("pdph", "primkey");
    ASSERT_TRUE(form.save());
    EXPECT_EQ(journal(), invoice("A", 100));

    form.set_base(200);
    ASSERT_TRUE(form.save());
    EXPECT_EQ(journal(), invoice("A", 200));

    form.enter("B");
    ASSERT_TRUE(form.save());
    form.open("A");
    // 20% of 0.01 is 0.002, which rounds to nothing, so A needs only two lines. Its former 343 row
    // has to go, while B keeps its three.
    form.set_base(0.01_d);
    ASSERT_TRUE(form.save());
    EXPECT_THAT(journal(), ElementsAre("A|311|0.01|0.00", "A|602|0.00|0.01", "B|311|120.00|0.00",
                                       "B|602|0.00|100.00", "B|343|0.00|20.00"));
    EXPECT_THAT(stored("pdph", "primkey"), ElementsAre(vat_key[0], _));
}

TEST_P(Documents, LoadedLinesAreEditedDeletedAndAddedToButNotBroughtBack) {
    form.enter("A");
    form.save();
    form.open("A");
    db::Cursor& lines = form.lines();
    // The steps depend on position: change the first line, 311, step to 602 and delete it, add a
    // line and delete it before it was ever saved, then add 604.
    lines.set("ma_dat", 7);
    lines.next();
    lines.erase();
    lines.append({{"ucet", "999"}});
    lines.erase();
    lines.append({{"ucet", "604"}, {"dal", 7}});
    // The colleague removes 343 behind the loaded copy, and saving must not write it again. The
    // server run skips this step and so expects one row more.
    if (!company) installation.at_company().open("pdennik").erase_all(db::where("ucet", "343"));

    EXPECT_TRUE(form.save());
    EXPECT_TRUE(form.save());

    Lines expected{"A|311|7.00|0.00", "A|343|0.00|20.00", "A|604|0.00|7.00"};
    if (!company) expected.erase(expected.begin() + 1);
    EXPECT_EQ(journal(), expected);
}

TEST_P(Documents, LinesSurviveARevertAndServeTheNextDocument) {
    form.enter("A");
    engine.ulozpdennik();
    engine.ulozdph();
    pc.session["pdennik"].go_to_end();
    // Drops the pending rows of the three tables but not the working lines, which is why B and C
    // below get three journal rows and one VAT row each without form.enter.
    engine.spatsada();
    for (const char* alias : {"doklady", "pdennik", "pdph"})
        EXPECT_FALSE(pc.session[alias].has_changes()) << alias;

    for (const char* key : {"B", "C"}) {
        form.documents.append({{"pdoklad", key}});
        EXPECT_TRUE(form.save());
    }
    EXPECT_THAT(stored("pdennik", "pdoklad"), ElementsAre("B", "B", "B", "C", "C", "C"));
    EXPECT_THAT(stored("pdph", "pdoklad"), ElementsAre("B", "C"));
}

TEST_F(Books, LinesBuiltForOneDocumentReplaceNoRowOfAnother) {
    test::InvoiceForm form(pc);
    form.enter("A");
    form.save();
    form.enter("B", 200);
    form.engine.spatsada();

    // Back on A while the working lines were last built for B. Were they saved over A's rows, the
    // 602 amount would read 200.00 instead of 100.00.
    form.documents.top();
    form.save();

    EXPECT_THAT(stored("pdennik", "pdoklad, dal"), Contains("A|100.00"));
}

TEST_P(Documents, VatRecordIsAskedForOnceAndAnAbandonedOneIsNotSaved) {
    // One answer per question: the empty one cancels and leaves no record, P creates it, and the
    // third call must find it without asking, or V would be used up. The record takes the answer
    // P, not the V passed in.
    Lines answers{"", "P", "V"};
    int asked = 0;
    pc.runtime.define_form("u_dphprid", [&](Arguments) { return answers.at(asked++); });
    EXPECT_FALSE(engine.vytvordphdokl("A", "V"));
    EXPECT_EQ(pc.session.find(engine.xdph), nullptr);
    EXPECT_TRUE(engine.vytvordphdokl("A", "V"));
    EXPECT_TRUE(engine.vytvordphdokl("A", "V"));
    EXPECT_EQ(test::lines_of(pc.session[engine.xdph], "pdoklad, typ, suma"), Lines{"A|P|0.00"});

    form.enter("B");
    pc.session[engine.xdphkv].append({{"ctk", "1001"}, {"zd", 60}});
    pc.session[engine.xdphkv].append({{"ctk", "7201"}, {"zd", 40}});
    form.save();
    form.save();
    form.open("B");

    EXPECT_EQ(stored("pdph", "pdoklad, typ"), Lines{"B|V"});
    EXPECT_THAT(stored("pdphkv", "pdoklad, ctk"), ElementsAre("B|1001", "B|7201"));
    EXPECT_THAT(test::lines_of(pc.session[engine.xdphkv], "zd"), ElementsAre("60.00", "40.00"));
}

TEST_P(Documents, KeysComeFromTheBlockAboveTheStoredOnesAndNeverWrap) {
    pc.clock.sleep(host::Milliseconds(7));
    EXPECT_EQ(engine.zistiprimarnykluc("pdennik"), 1'001'007);
    db::Cursor& table = pc.open("pdennik");
    // The next key is the following thousand plus the clock's 7 milliseconds: 1'001'500 gives
    // 1'002'000 + 7. The highest key 999'999 still gives 1'001'007, the same as an empty table.
    for (const auto& [highest, next] : {std::pair{999'999, 1'001'007},
                                        {1'001'500, 1'002'007},
                                        {5'000'123, 5'001'007},
                                        {2'147'481'999, 2'147'482'007}}) {
        table.append({{"primkey", highest}});
        if (!company) table.erase();
        EXPECT_EQ(engine.zistiprimarnykluc("pdennik"), next);
    }
    // With table buffering the new row stays pending, so its key does not count until the commit.
    // The block after it would run past 2'147'483'647, so the save is refused with
    // numeric_overflow and leaves nothing pending.
    table.set_buffering(db::Buffering::optimistic_table);
    table.append({{"primkey", 2'147'482'007}});
    EXPECT_EQ(engine.zistiprimarnykluc("pdennik"), 2'147'482'007);
    table.commit();

    form.enter("A");
    EXPECT_FAILS(engine.ulozpdennik(), Errc::numeric_overflow, "pdennik");
    EXPECT_FALSE(pc.session["pdennik"].has_changes());
}

TEST_P(Documents, InvoiceRowIsCopiedIntoATableOfItsOwn) {
    // B is appended last, so getting A's 10.00 shows that the row is looked up by the document's
    // key and not by position. On the issued side A has no row, and the copy becomes one blank
    // row.
    pc.open("pdodfakt").append({{"pdoklad", "A"}, {"primkey", 1}, {"zadrzne1", 10}});
    pc.open("pdodfakt").append({{"pdoklad", "B"}, {"primkey", 2}, {"zadrzne1", 20}});
    form.documents.append({{"pdoklad", "A"}});

    engine.vytvorfadokl(Side::received);
    EXPECT_EQ(test::lines_of(pc.session[engine.xfakt], "pdoklad, zadrzne1"), Lines{"A|10.00"});
    engine.vytvorfadokl(Side::issued);
    EXPECT_EQ(test::lines_of(pc.session[engine.xfakt], "pdoklad, zadrzne1"), Lines{"|0.00"});
    EXPECT_TRUE(pc.session.can_find(engine.xfakt));
}

TEST_P(Documents, InvoiceTableThatDoesNotOpenLeavesTheCopyAsItWas) {
    pc.open("pdodfakt").append({{"pdoklad", "A"}, {"zadrzne1", 10}});
    form.documents.append({{"pdoklad", "A"}});
    engine.vytvorfadokl(Side::received);
    pc.session.close("pdodfakt");
    form.documents.append({{"pdoklad", "B"}});

    if (company) {
        NEEDS_SIMULATED_SERVER();
        company->server.refuse("FROM [pdodfakt]");
        engine.vytvorfadokl(Side::received);
    } else {
        test::AppWorkstation colleague = installation.at_company();
        colleague.session.open("pdodfakt", db::Sharing::exclusive);
        engine.vytvorfadokl(Side::received);
    }

    // The copy still holds A although the document is now B: a failed open must neither empty nor
    // replace it.
    EXPECT_EQ(test::lines_of(pc.session[engine.xfakt], "pdoklad, zadrzne1"), Lines{"A|10.00"});
}

TEST_F(ServerBooks, NoLineIsWrittenWhenTheServerGivesNoKey) {
    NEEDS_SIMULATED_SERVER();
    test::InvoiceForm form(pc);
    form.enter("A");
    // Makes the lookup of the highest key fail. The whole save then has to stop, with one dialog,
    // no pending journal row and no document row on the server.
    company->server.refuse("MAX(");

    EXPECT_FAILS(form.save(), Errc::connection);

    EXPECT_EQ(pc.dialogs.texts(), Lines{"chyba SQL"});
    EXPECT_FALSE(pc.session["pdennik"].has_changes());
    EXPECT_THAT(stored("doklady", "pdoklad"), IsEmpty());
}

TEST_F(Books, WorkingCursorsAreAsWideAsTheCompanysCodes) {
    pc.oapp.npmucet = 8, pc.oapp.npmstrd = 5, pc.oapp.npmpartner = 7;
    data engine(pc.runtime);
    engine.vytvorxden();
    db::Cursor& lines = pc.session[engine.xdennik];
    lines.append(
        {{"ucet", "31100001"}, {"suv_ucet", "60200002"}, {"stredisko", "12345"}, {"ma_dat", 2}, {"dal", 3}});
    engine.vytvorxdokl();
    // A second call must keep the existing cursor and its row, because lines still refers to it
    // below.
    engine.vytvorxden();

    EXPECT_EQ(test::lines_of(lines, "ucet, suv_ucet, stredisko"), Lines{"31100001|60200002|12345"});
    EXPECT_EQ(pc.session[engine.xdoklady].schema()["partner"].width, 7);
    EXPECT_EQ(engine.summadat(), 2);
    EXPECT_EQ(engine.sumdal(), 3);
    EXPECT_TRUE(lines.at_end());
}

TEST_F(Books, VatArithmetic) {
    pc.variables.set("dph1", 10);
    data engine(pc.runtime);
    // vypdphzozakladu goes by this member, vypdphzosumy by the variable of the same name: 120 at
    // rate 2 gives 120 * 23% = 27.60 on top, but 120 / 1.20 = 100 as the base within.
    engine.dph2 = 23;
    pc.variables.set("dph2", 20);
    pc.variables.set("dph3", 5);
    // Rates 1 to 3 pick a configured percentage, 0 acts as 2, and 19 is the percentage itself: 100
    // / 1.19 = 84.03. Halves round away from zero, so 5% of -0.10 is -0.01. CZK rounds to one
    // decimal: 10.055 becomes 10.1.
    const struct {
        const char* currency;
        Decimal amount, rate, on_base, base_within;
    } cases[] = {
        {"EUR", 100, 1, 10, 90.91_d},          {"EUR", 120, 2, 27.60_d, 100},
        {"EUR", 120, 0, 27.60_d, 100},         {"EUR", 0.10_d, 3, 0.01_d, 0.10_d},
        {"EUR", -0.10_d, 3, -0.01_d, -0.10_d}, {"EUR", 100, 19, 19, 84.03_d},
        {"CZK", 100.55_d, 1, 10.1_d, 91.4_d},
    };
    for (const auto& each : cases) {
        pc.variables.set("e_mena", each.currency);
        EXPECT_EQ(engine.vypdphzozakladu(each.amount, each.rate), each.on_base);
        engine.vypdphzosumy(each.amount, each.rate);
        EXPECT_EQ(engine.ndphzakl, each.base_within);
        EXPECT_EQ(engine.ndphzakl + engine.ndphdan, each.amount);
    }

    engine.vytvorxdph();
    db::Cursor& record = pc.session[engine.xdph];
    record.append();
    // With 1 in each numeric field the totals reflect how many fields enter them, so a field
    // dropped or counted twice changes a result.
    for (const db::Field& field : record.schema().fields()) {
        if (field.type == db::FieldType::numeric) record.set(field.name, 1);
    }
    EXPECT_THAT(engine.vypdphvstzaznam(), FieldsAre(2, 2, 12));
    EXPECT_EQ(engine.vypdphvystzaznam(), 14);
}

class Batches : public AnyBooks {
protected:
    /// Rows of key, movement and amount, between accounts 501 and 112.
    void prescribe(std::initializer_list<std::tuple<const char*, const char*, int>> rows) {
        db::Cursor& batch = pc.session.create_cursor(
            "predpis", db::parse_fields("pdoklad C(14), pr_vyd C(1), suma N(12,2), ucet C(6) NULL, "
                                        "suv_ucet C(6) NULL, nazov C(20), typobratu C(5)"));
        for (const auto& [key, movement, amount] : rows) {
            batch.append_values(std::vector<Value>{key, movement, amount, "501", "112", "x", "INE"});
        }
    }
    Lines journal() {
        return stored(engine.pdennik, "pdoklad, typobratu, ucet, suv_ucet, ma_dat, dal, nazov");
    }

    data engine{pc.runtime};
};
ON_BOTH_HOMES(Batches);

TEST_P(Batches, AssetsArePostedRowByRowAndOnlyOnce) {
    runtime::Progress progress;
    engine.form.progress = &progress;
    prescribe({{"A", "V", 1}, {"A", "V", 2}, {"B", "P", 3}});
    pc.session["predpis"].set("suv_ucet", Value());

    EXPECT_TRUE(engine.vytvordenine());

    const Lines posted{"A|IDIM|501|112|1.00|0.00|x", "A|IDIM|112|501|0.00|1.00|x",
                       "A|IDIM|501|112|2.00|0.00|x", "A|IDIM|112|501|0.00|2.00|x",
                       "B|IDIM|501||3.00|0.00|x",    "B|IDIM||501|0.00|3.00|x"};
    EXPECT_EQ(journal(), posted);
    EXPECT_EQ(progress.nteplomer.get(), 3);

    // B is already posted, so the batch is refused as a whole: C is new but is not posted either.
    prescribe({{"C", "V", 1}, {"B", "P", 3}});
    EXPECT_FALSE(engine.vytvordenine());
    EXPECT_EQ(journal(), posted);
    EXPECT_THAT(stored("doklady", "pdoklad, typobratu"), ElementsAre("A|IDIM", "B|IDIM"));
}

TEST_P(Batches, StockDocumentsAreSummarisedInBalanceAndMarkedPosted) {
    engine.pdennik = "s_dennik", engine.pdoklady = "s_doklady", engine.lsumvydaj = true;
    for (const char* key : {"A", "B", "C", "D"}) pc.open("skl_dokl").append({{"id_dl", key}});
    // A's two rows share one credit of 1 + 2 = 3.00 beside a debit each. In B the 9 gets its own
    // pair, while 4 and -4 share a debit of 0.00 and keep a credit each, so both sides total 9.00.
    // H becomes IDIM and stays unmarked in skl_dokl; the unknown ? becomes INE and is marked.
    prescribe({{"A", "V", 1},
               {"A", "V", 2},
               {"B", "P", 9},
               {"B", "P", 4},
               {"B", "P", -4},
               {"C", "H", 5},
               {"D", "?", 6}});

    EXPECT_TRUE(engine.vytvordenine());

    EXPECT_THAT(journal(),
                ElementsAreArray({"A|IDSV|112|501|0.00|3.00|Výdaj zo skladu", "A|IDSV|501|112|1.00|0.00|x",
                                  "A|IDSV|501|112|2.00|0.00|x", "B|IDSP|501|112|9.00|0.00|x",
                                  "B|IDSP|112|501|0.00|9.00|x", "B|IDSP|501|112|0.00|0.00|Príjem do skladu",
                                  "B|IDSP|112|501|0.00|4.00|x", "B|IDSP|112|501|0.00|-4.00|x",
                                  "C|IDIM|501|112|5.00|0.00|x", "C|IDIM|112|501|0.00|5.00|x",
                                  "D|INE|501|112|6.00|0.00|x", "D|INE|112|501|0.00|6.00|x"}));
    EXPECT_THAT(test::lines_of(pc.session["skl_dokl"], "id_dl", db::where("zauct", true)),
                ElementsAre("A", "B", "D"));
    EXPECT_FALSE(pc.session["skl_dokl"].has_changes());
}

TEST_P(Batches, RefusedLineTakesTheWholeBatchBack) {
    // A lambda, because the local run must post while the colleague is still in scope and holds
    // the lock, whereas the checks run after the colleague is gone.
    const auto post = [&] {
        prescribe({{"A", "V", 1}, {"B", "P", 3}});
        EXPECT_FALSE(engine.vytvordenine());
    };
    if (company) {
        NEEDS_SIMULATED_SERVER();
        company->server.refuse("INSERT INTO [pdennik]", 1);
        post();
    } else {
        // A colleague holds the journal until this workstation gives up waiting to write it.
        test::AppWorkstation colleague = installation.at_company();
        colleague.open("pdennik").lock_table();
        pc.session.storage.patience = host::Milliseconds(50);
        post();
    }

    EXPECT_THAT(stored("doklady", "pdoklad"), IsEmpty());
    EXPECT_THAT(journal(), IsEmpty());
    for (const char* table : {"doklady", "pdennik"}) EXPECT_EQ(pc.session[table].record_count(), 0) << table;
}

TEST_P(Batches, NeedTheirCursorAndBothTables) {
    // A missing predpis counts as success with a notice. A missing document table counts as
    // failure, and the batch cursor is closed even then, so a retry has to prepare it again.
    EXPECT_TRUE(engine.vytvordenine());
    EXPECT_EQ(pc.dialogs.notices.back(), "Chýba tabuľka predpisov !");

    prescribe({{"A", "V", 1}});
    engine.pdoklady = "ziadne";
    EXPECT_FALSE(engine.vytvordenine());
    EXPECT_EQ(pc.session.find("predpis"), nullptr);
}

}  // namespace
}  // namespace virmo::accounting
