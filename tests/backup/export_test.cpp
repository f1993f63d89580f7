/*
 * Runs the backup engine in export mode on a small company, then checks the copies in D:\ZALOHA
 * and the marks left on the live documents. The marks link one run to the next: an ordinary export
 * takes unmarked documents, so a second run has no lines to copy until something arrives or
 * changes. Each test sets switches on the engine first, since zalohadat and table_export read them
 * when they run. The last test builds only the table list.
 */
#include "backup_fixture.h"

namespace virmo::backup {
namespace {

using namespace testing;

class Export : public SmallCompany {
protected:
    Export() { engine->lexport = true; }

    Names unmarked() {
        return test::lines_of(*pc.session.open_private("doklady"), "pdoklad",
                              db::without_deleted() && db::where("export", false));
    }
};

TEST_F(Export, TakesNewDocumentsWithTheirLinesAndAllCodeListsAndMarksThem) {
    ASSERT_TRUE(engine->zalohadat());

    // D1 starts out marked, so it is missing here and turns up only in the repeated export, which
    // takes marked documents too.
    EXPECT_THAT(rows_of("D:\\ZALOHA\\doklady", "pdoklad"), ElementsAre("D2", "D3"));
    EXPECT_THAT(rows_of("D:\\ZALOHA\\riadky"), ElementsAre("D2|2.00"));
    EXPECT_THAT(rows_of("D:\\ZALOHA\\partner", "kod"), ElementsAre("P1", "P2"));
    EXPECT_EQ(marker()->datco, "E");
    EXPECT_THAT(unmarked(), IsEmpty());

    ASSERT_TRUE(engine->zalohadat());
    EXPECT_THAT(rows_of("D:\\ZALOHA\\riadky"), IsEmpty());
}

TEST_F(Export, RowsThatArriveOrChangeMeanwhileWaitForTheNextOne) {
    // The hook fires once DOKLADY has been copied. The copy holds D3 under its old number and
    // knows nothing of D4, so neither D3a nor D4 may count as exported.
    engine->host.after_table_export = [&](const std::string& alias) {
        if (alias != "DOKLADY") return;
        test::Workstation colleague(installation.drives);
        db::Cursor& doklady = colleague.session.open("FIRMA\\doklady");
        doklady.append({{"pdoklad", "D4"}});
        doklady.set_all({{"pdoklad", "D3a"}}, db::where("pdoklad", "D3"));
    };

    ASSERT_TRUE(engine->zalohadat());

    EXPECT_THAT(unmarked(), ElementsAre("D3a", "D4"));
}

TEST_F(Export, NeitherAFailedNorARepeatedOneNorALaterBackupMarksAnything) {
    // The run breaks on DATZAL.MEM. If D2 and D3 were marked all the same, no later export would
    // pick them up.
    pc.disk.on_change = [](std::string_view, const std::string& path) {
        if (path.ends_with("DATZAL.MEM")) fail(Errc::disk_full, "full");
    };
    EXPECT_FALSE(engine->zalohadat());
    pc.disk.on_change = {};

    engine->lexport = false;
    EXPECT_TRUE(engine->zalohadat());

    engine->lexport = engine->lexportopakuj = true;
    engine->exportpodmienka.clear();
    EXPECT_TRUE(engine->zalohadat());
    EXPECT_THAT(rows_of("D:\\ZALOHA\\doklady", "pdoklad"), ElementsAre("D1", "D2", "D3"));
    EXPECT_THAT(unmarked(), ElementsAre("D2", "D3"));
}

TEST_F(Export, AHostsOwnListNamesTheCopyAndGivesItsCondition) {
    pc.session.create_cursor("datalist", db::parse_fields("alias C(10), calias C(10), podmienka M"))
        .append({{"alias", "doklady"}, {"calias", "vyber"}, {"podmienka", "pdoklad = 'D3'"}});
    // This condition alone would let both D2 and D3 through; the list's own podmienka narrows the
    // copy to D3, and only D3 is marked.
    engine->exportpodmienka = "EXPORT=.F.";
    engine->cadrzapak = "D:\\";

    engine->table_export("doklady");

    EXPECT_THAT(rows_of("D:\\vyber", "pdoklad"), ElementsAre("D3"));
    EXPECT_THAT(unmarked(), ElementsAre("D2"));
}

using TableList = SmallCompany;

TEST_F(TableList, FollowsTheApplicationTheBookkeepingKindAndTheSwitches) {
    const auto row = [](const char* alias, const char* classes, db::Values more = {}) {
        return more.set("alias", alias).set("trieda", classes);
    };
    set_template({row("double", "U", {{"druct", "P"}, {"export", true}}),
                  row("single", "U", {{"druct", "J"}}), row("codes", "UV", {{"ciselnik", true}}),
                  row("wages", "M"), row("both", "UM"), row("users", "K"),
                  row("photos", "V", {{"lpicture", true}}), row("off", "V", {{"podm", "e_rok < 1990"}})});
    const std::pair<std::function<void(zalohy&)>, const char*> cases[] = {
        {[](zalohy&) {}, "double codes wages both"},
        {[](zalohy& e) { e.ctypapl = "E", e.luzivatelia = true; }, "double codes wages both users off"},
        {[](zalohy& e) { e.ctypapl = "P", e.lobrazky = true; }, "codes photos"},
        {[](zalohy& e) { e.ctypapl = "U", e.lexport = true; }, "double"},
        {[](zalohy& e) { e.ctypapl = "U", e.lzaloha = false; }, "double both"},
        {[](zalohy& e) { e.ctypapl = "U", e.lzaloha = false, e.lciselnik = true; }, "double codes both"},
        {[](zalohy& e) { e.lzaloha = false, e.lciselnik = true; }, "codes"},
        {[&](zalohy&) { pc.variables.set("druc", "J"); }, "single codes wages both"},
        {[&](zalohy&) { pc.oapp.lsql = true; }, "single codes both"},
    };
    // A fresh engine drops the switches of the case before, but pc keeps its state: druc is still
    // J in the last case, which therefore lists single and not double.
    for (const auto& [configure, expected] : cases) {
        engine = make_engine();
        configure(*engine);
        engine->vytvorzoznamdbf();
        EXPECT_EQ(text::join(test::lines_of(pc.session["datalist"], "calias"), " "), expected);
    }
}

}  // namespace
}  // namespace virmo::backup
