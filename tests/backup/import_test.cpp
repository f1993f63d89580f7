/*
 * Restores made-up copies from D:\ZALOHA into live tables, then carries real exports between two
 * installations. A test builds the live table and its copy, sets a one-row table list that says
 * how the table is to be treated, runs obnovadat and compares the rows; merge and append bundle
 * the list and the run. Engine switches and live tables last from one run to the next within a
 * test, so later expectations build on earlier merges. In the expected rows a leading * marks a
 * deleted record.
 */
#include "backup_fixture.h"

namespace virmo::backup {
namespace {

using namespace testing;
using Rows = std::vector<db::Values>;

/// Imports copies that each test makes up.
class Import : public SmallCompany {
protected:
    Import() {
        pc.files.make_directory("D:\\ZALOHA");
        engine->limport = true;
    }

    // Calling this again for the same path starts the table afresh, which the tests with several
    // cases rely on. The unique tag is added before the rows, so it already applies while they are
    // appended.
    void make(const std::string& path, const char* fields, const Rows& rows, const char* unique = nullptr) {
        const auto table = pc.session.create_table(path, db::parse_fields(fields));
        if (unique != nullptr)
            table->add_tag({.name = unique, .expression = unique, .kind = db::TagKind::candidate});
        for (const db::Values& row : rows) table->append(row);
    }
    void make_copy(const std::string& name, const char* fields, const Rows& rows) {
        make("D:\\ZALOHA\\" + name, fields, rows);
    }

    // aktual together with a kluc asks for a merge by that key. The run itself must succeed; if it
    // does not, the messages shown to the user are printed.
    void merge(const char* alias, const char* kluc, const char* nkluc = "", const char* primkey = "") {
        set_template(
            {{{"alias", alias}, {"aktual", true}, {"kluc", kluc}, {"nkluc", nkluc}, {"primkey", primkey}}});
        EXPECT_TRUE(engine->obnovadat()) << PrintToString(pc.dialogs.texts());
    }
    // Without aktual the rows are added to the live table as long as limport or lvymena is on;
    // with both off, the same list makes the run replace the table.
    void append(const char* alias, const char* primkey = "") {
        set_template({{{"alias", alias}, {"primkey", primkey}}});
        EXPECT_TRUE(engine->obnovadat()) << PrintToString(pc.dialogs.texts());
    }
};

TEST_F(Import, TheRunAndTheListDecideWhetherATableIsReplacedExtendedOrMerged) {
    // The live table holds A and B, the copy A and C. Replacing loses B, appending leaves A twice,
    // and merging overwrites A, keeps B and adds C.
    const Names replaced{"A|copy", "C|copy"}, appended{"A|live", "B|live", "A|copy", "C|copy"},
        merged{"A|copy", "B|live", "C|copy"}, untouched{"A|live", "B|live"};
    struct Case {
        bool import, laktual, llenaktual, lvymena, aktual;
        const char* kluc;
        const Names& rows;
    };
    // In a plain restore, laktual merges only tables whose list row has aktual, llenaktual merges
    // without that mark, and lvymena appends. limport turns the default from replacing into
    // appending and merges a marked table even with laktual off.
    const Case cases[] = {
        {false, false, false, false, false, "kod", replaced},
        {false, false, false, false, true, "kod", replaced},
        {false, true, false, false, true, "kod", merged},
        {false, true, false, false, true, "", untouched},
        {false, true, false, false, false, "kod", replaced},
        {false, false, true, false, false, "kod", merged},
        {false, false, false, true, false, "kod", appended},
        {true, false, false, false, false, "kod", appended},
        {true, false, false, false, true, "kod", merged},
        {true, false, false, false, true, "", untouched},
        {true, false, true, false, false, "", untouched},
    };
    for (const Case& each : cases) {
        // The subtraction gives the case number only because each is a reference into the array;
        // with a copy it would mean nothing.
        SCOPED_TRACE(&each - cases);
        make("karty", "kod C(1), nazov C(4)",
             {{{"kod", "A"}, {"nazov", "live"}}, {{"kod", "B"}, {"nazov", "live"}}});
        make_copy("karty", "kod C(1), nazov C(4)",
                  {{{"kod", "A"}, {"nazov", "copy"}}, {{"kod", "C"}, {"nazov", "copy"}}});
        set_template({{{"alias", "KARTY"}, {"aktual", each.aktual}, {"kluc", each.kluc}}});
        engine->limport = each.import;
        engine->laktual = each.laktual;
        engine->llenaktual = each.llenaktual;
        engine->lvymena = each.lvymena;

        EXPECT_TRUE(engine->obnovadat());

        EXPECT_EQ(test::lines_of(*pc.session.open_private("karty"), "kod, nazov", db::without_deleted()),
                  each.rows);
    }
}

TEST_F(Import, ConflictRuleDecidesByStampsAndTerminal) {
    enum Terminal { subordinate = 1, superior };
    struct Case {
        Terminal terminal;
        const char* user;
        int later_by;
        bool taken;
        int answer = 0;  ///< 0: no question is expected
        bool blocked = false;
    };
    // Our row was saved by JANA at noon. A subordinate terminal takes a later row by the same
    // user, or a row by an administrator even if it is a second older; MIN counts as one because
    // the text "ADMIN,SEF" contains it. A superior terminal gives administrators no preference and
    // asks about a later row by another user: 2 takes it, 1 keeps ours. A blocked row stays as it
    // is, without a question.
    const Case cases[] = {
        {subordinate, "JANA", 0, false},       {subordinate, "JANA", 1, true},
        {subordinate, "IVAN", 0, false},       {subordinate, "IVAN", -1, false},
        {subordinate, "SEF", -1, true},        {subordinate, "MIN", 0, true},
        {subordinate, "", -1, false},          {subordinate, "SEF", 1, false, 0, true},
        {superior, "SEF", -1, false},          {superior, "IVAN", 0, false},
        {superior, "IVAN", 1, true, 2},        {superior, "IVAN", 1, false, 1},
        {superior, "IVAN", 1, false, 0, true},
    };
    const char* fields = "kod C(2), nazov C(5), uzivatel C(8), caszmeny T, blok L";
    const DateTime noon(Date(2025, 3, 1), 12, 0);
    engine->lkontrolaverzie = engine->lkontrolujblok = true;
    engine->cuseradmin = "ADMIN,SEF";

    for (const Case& each : cases) {
        SCOPED_TRACE(&each - cases);
        make("karty", fields,
             {{{"kod", "K"},
               {"nazov", "ours"},
               {"uzivatel", "JANA"},
               {"caszmeny", noon},
               {"blok", each.blocked}}});
        make_copy("karty", fields,
                  {{{"kod", "K"},
                    {"nazov", "their"},
                    {"uzivatel", each.user},
                    {"caszmeny", noon.plus_seconds(each.later_by)}}});
        Names questions;
        // Stands in for the real form and notes what it was asked. The append inside would fail if
        // the merge kept the live table locked while waiting for the answer.
        pc.runtime.define_form("e_aktkolizia", [&](Arguments key) {
            questions.push_back(key[0].text() + pc.session.evaluate("zdroj.nazov + karty.nazov").text());
            // Colleagues can save their work while the question waits.
            test::Workstation(installation.drives).session.open("FIRMA\\karty").append({{"kod", "L"}});
            return Value(each.answer);
        });
        engine->ntypterminalu = each.terminal;

        merge("KARTY", "kod");

        // The colleague's row L is appended behind ours, so the first row is still the one in
        // dispute.
        EXPECT_EQ(rows_of("karty", "nazov").front(), each.taken ? "their" : "ours");
        // The text is the key expression "kod", the incoming "their" and our "ours", which the
        // five-character field pads with a blank.
        EXPECT_EQ(questions, each.answer == 0 ? Names() : Names{"kodtheirours "});
    }
}

TEST_F(Import, MergeUpdatesInsertsAndReusesADeletedKey) {
    make("karty", "partner C(6), popis M, id_riadok I, vlastne C(3)",
         {{{"partner", "000012"}, {"id_riadok", 1}, {"vlastne", "a"}},
          {{"partner", "000013"}, {"id_riadok", 2}, {"vlastne", "b"}}},
         "partner");
    // The deleted record still occupies its key in the unique tag, so the merge has to bring it
    // back instead of appending a second 000013.
    pc.session.open_private("karty")->erase_all(db::where("partner", "000013"));
    // The copy has a shorter key, a row whose key is null, the key 0014 twice and a field that the
    // live table lacks. The null row and the field cudzie are passed over.
    make_copy("karty", "partner C(4) NULL, popis M, id_riadok I, cudzie L",
              {{{"partner", "0014"}, {"popis", "first"}, {"id_riadok", 7}},
               {{"partner", Value()}, {"popis", "no key"}},
               {{"partner", "0013"}, {"popis", "back"}, {"id_riadok", 8}},
               {{"partner", "0012"}, {"popis", "changed"}, {"id_riadok", 9}},
               {{"partner", "0014"}, {"popis", "second"}}});
    // Keys are filled up to this width before matching, so 0012 in the copy finds 000012.
    pc.oapp.npmpartner = 6;

    engine->laktlennove = true;
    merge("KARTY", "partner");
    // With laktlennove, existing rows stay and the first 0014 wins. The revived 000013 counts as
    // new: it takes popis and loses its old vlastne, but keeps its own id_riadok. That field never
    // comes from the copy: 2 stays instead of 8, and the new row has 0 instead of 7.
    EXPECT_THAT(rows_of("karty"), ElementsAre("000012||1|a", "000013|back|2|", "000014|first|0|"));

    engine->laktlennove = false;
    merge("KARTY", "partner");
    // Without the switch, existing rows are updated in the order of the copy, so the second 0014
    // overwrites the first.
    EXPECT_THAT(rows_of("karty"), ElementsAre("000012|changed|1|a", "000013|back|2|", "000014|second|0|"));
}

TEST_F(Import, DocumentsAreReplacedWholeHoweverOftenTheyCome) {
    const auto line = [](const char* document, int amount, int key = 0) {
        return db::Values{{"pdoklad", document}, {"suma", amount}, {"primkey", key}};
    };
    const char* fields = "pdoklad C(5), suma N(3), primkey I";
    make_copy("doklady", fields, {line("OF_01", 10), line("DF_01", 20)});
    make("doklady", fields, {line("OF_01", 1), line("DF_01", 2)}, "pdoklad");
    for (int time = 0; time < 2; ++time) merge("DOKLADY", "pdoklad");
    // DF_01 is overwritten in place. OF_01 is replaced by a new record, and the old one, now
    // deleted, gives up its number in the unique tag: its first three characters become "del". The
    // second merge must not add another such record.
    EXPECT_THAT(rows_of("doklady", "pdoklad, suma"), ElementsAre("*del01|1", "DF_01|20", "OF_01|10"));

    for (const auto& [table, parent_key] :
         {std::pair{"PDENNIK", "pdoklad"}, {"JDENNIK", "pdoklad"}, {"INY", ""}}) {
        SCOPED_TRACE(table);
        make(table, fields, {line("OF_01", 1, 4), line("OF_09", 2, 3)}, "primkey");
        make_copy(table, fields,
                  {line("OF_01", 10), line("OF_01", 11), line("OF_02", 12), line("OF_02", 13)});

        engine->laktlennove = true;
        merge(table, "pdoklad", parent_key, "primkey");
        // The highest live key is 4, and the copy's four lines are numbered 5 to 8. The lines of
        // OF_01 are skipped because that document exists, but their numbers 5 and 6 are used up,
        // so OF_02 gets 7 and 8.
        EXPECT_THAT(rows_of(table), ElementsAre("OF_01|1|4", "OF_09|2|3", "OF_02|12|7", "OF_02|13|8"));

        engine->laktlennove = false;
        merge(table, "pdoklad", parent_key, "primkey");
        // Now the old lines of both documents are deleted and renamed, and the four new ones
        // follow with 9 to 12. OF_09 is not in the copy and stays.
        EXPECT_THAT(rows_of(table), ElementsAre("*del01|1|4", "OF_09|2|3", "*del02|12|7", "*del02|13|8",
                                                "OF_01|10|9", "OF_01|11|10", "OF_02|12|11", "OF_02|13|12"));
    }
}

TEST_F(Import, ItemsAreReplacedByTheirOrder) {
    const auto item = [](const char* order, const char* work) {
        return db::Values{{"id_obj", order}, {"typprace", work}};
    };
    const auto prepare = [&](const char* table) {
        make(table, "id_obj C(2), typprace C(1)", {item("7", "a"), item("8", "b")});
        make_copy(table, "id_obj C(2), typprace C(1)", {item("9", "c"), item("7", "d"), item("9", "e")});
    };

    prepare("o_inepol");
    // Order 7 exists on both sides, so its old item is deleted; order 8 is not in the copy and
    // stays. The new items are added sorted by order, 7 before 9, not as the copy lists them.
    merge("O_INEPOL", "id_obj", "id_obj");
    EXPECT_THAT(rows_of("o_inepol"), ElementsAre("*7|a", "8|b", "7|d", "9|c", "9|e"));

    prepare("o_polozky");
    engine->laktlennove = true;
    merge("O_POLOZKY", "id_obj", "id_obj");
    EXPECT_THAT(rows_of("o_polozky"), ElementsAre("*7|a", "8|b", "7|d", "9|c", "9|c"));

    prepare("o_polozky");
    engine->limport = false;
    engine->lvymena = true;
    // Appending also removes the old items of an order that the copy brings, as with 7, but it
    // adds the new ones in the order of the copy: 9, 7, 9.
    append("O_POLOZKY");
    EXPECT_THAT(rows_of("o_polozky"), ElementsAre("*7|a", "8|b", "9|c", "7|d", "9|e"));
}

TEST_F(Import, StockLevelsComeOnlyWhenAskedFor) {
    const char* fields = "cislo C(1), cena N(2), stav N(2), stav01 N(2), sklad01 N(2)";
    const auto card = [](const char* number, int all) {
        return db::Values{{"cislo", number}, {"cena", all}, {"stav", all}, {"stav01", all}, {"sklad01", all}};
    };
    // The warehouse 01 listed here matches the ending of stav01 and sklad01 in the stock cards.
    make("sklady", "sklad C(3)", {{{"sklad", "01"}}});
    make("druh_skl", fields, {card("A", 1)});
    make_copy("druh_skl", fields, {card("A", 2), card("B", 3)});

    merge("DRUH_SKL", "cislo");
    // An update keeps the total and each warehouse's level; a new card takes none of the totals.
    EXPECT_THAT(rows_of("druh_skl"), ElementsAre("A|2|1|2|1", "B|3|0|0|3"));

    // With this switch on nothing is held back: the values that stayed 1 for A become 2, and the
    // zeros of B become 3.
    engine->lsklstavy = true;
    merge("DRUH_SKL", "cislo");
    EXPECT_THAT(rows_of("druh_skl"), ElementsAre("A|2|2|2|2", "B|3|3|3|3"));
}

TEST_F(Import, ARowThatDoesNotFitLeavesItsTableAsItWas) {
    make("karty", "kod C(2), suma N(2)", {{{"kod", "A"}}});
    for (const bool merges : {true, false}) {
        // The first misfit has four characters for a field of two, the second a four-digit sum for
        // a field of two digits.
        for (const db::Values& misfit : Rows{{{"kod", "LONG"}}, {{"kod", "C"}, {"suma", 1000}}}) {
            // The misfit comes last, after two rows that fit. Had either of them been kept, A
            // would show 1 or B would be there, so a failure must leave the whole table untouched,
            // in a merge and in an append.
            make_copy("karty", "kod C(4), suma N(4)", {{{"kod", "A"}, {"suma", 1}}, {{"kod", "B"}}, misfit});
            set_template({{{"alias", "KARTY"}, {"aktual", merges}, {"kluc", "kod"}}});

            EXPECT_FALSE(engine->obnovadat());

            EXPECT_THAT(rows_of("karty"), ElementsAre("A|0"));
        }
    }
}

TEST_F(Import, AppendGivesRowKeysAndUpgradesOldPayrollCopies) {
    make("pohyby", "kod C(1), primkey I", {{{"kod", "A"}, {"primkey", 500}}}, "primkey");
    // The only record is deleted, but its key 500 still counts, so numbering goes on with 501 and
    // cannot collide in the unique tag.
    pc.session.open_private("pohyby")->erase();
    make_copy("pohyby", "kod C(1)", {{{"kod", "B"}}, {{"kod", "C"}}});
    append("POHYBY", "PRIMKEY");
    EXPECT_THAT(rows_of("pohyby"), ElementsAre("*A|500", "B|501", "C|502"));

    // Each entry gives the table, its fields today, the fields of an older copy, one old row and
    // the expected result. Values move from the old field names to the new ones. In M_KMEN a
    // filled cpp goes into icp without its leading blank, even over an icp of 9; if cpp is empty,
    // the 9 stays.
    const std::tuple<const char*, const char*, const char*, db::Values, const char*> upgrades[] = {
        {"M_RODIN", "zdr_stav N(1)", "nar_prip N(1)", {{"nar_prip", 3}}, "3"},
        {"M_CPOIST",
         "poi_ulica C(9), poi_mesto C(9)",
         "poist_ulic C(9), poist_mest C(9)",
         {{"poist_ulic", "Dlhá"}, {"poist_mest", "Nitra"}},
         "Dlhá|Nitra"},
        {"M_KMEN", "icp C(10)", "cpp C(8)", {{"cpp", "12345"}}, "12345"},
        {"M_KMEN", "icp C(10)", "cpp C(8), icp C(10)", {{"cpp", " 12345"}, {"icp", "9"}}, "12345"},
        {"M_KMEN", "icp C(10)", "cpp C(8), icp C(10)", {{"icp", "9"}}, "9"},
    };
    engine->limport = false;
    for (const auto& [table, today, before, row, expected] : upgrades) {
        make(table, today, {});
        make_copy(table, before, {row});
        append(table);
        EXPECT_THAT(rows_of(table), ElementsAre(expected)) << before;
    }
}

/// Exports the sender's company into D:\\EXPORT and carries the files to the same place of the other
/// installation.
void carry_export(test::AppWorkstation& sender, const test::Installation& from,
                  const test::Installation& to) {
    zalohy exporter(sender.runtime, true);
    exporter.cadrzaloha = "D:\\EXPORT";
    exporter.ctypapl = "U";
    // A failed ASSERT leaves only this helper, which is why the callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(exporter.zalohadat());
    for (const auto& [name, bytes] : test::read_tree(from.drives / "d"))
        test::write_file(to.drives / ("d/" + name), bytes);
}

TEST(Exchange, AnExportOfOneInstallationIsImportedIntoAnother) {
    test::Installation branch, office;
    test::AppWorkstation sender = branch.at_company(), receiver = office.at_company();
    // Posts one document with two journal lines, numbered by the record count. Both installations
    // thus hold lines with the keys 1 and 2, and the import has to renumber what comes in.
    const auto post = [](test::AppWorkstation& pc, const char* document, int amount) {
        pc.open("doklady").append({{"pdoklad", document}});
        db::Cursor& journal = pc.open("pdennik");
        for (const char* account : {"311", "604"}) {
            journal.append({{"pdoklad", document},
                            {"ucet", account},
                            {"ma_dat", amount},
                            {"primkey", journal.record_count() + 1}});
        }
    };
    post(receiver, "OF_OFFICE", 1);
    post(sender, "OF_BRANCH", 2);
    sender.open("partner").append({{"partner", "0012"}});

    ASSERT_NO_FATAL_FAILURE(carry_export(sender, branch, office));

    zalohy importer(receiver.runtime);
    importer.cadrzaloha = "D:\\EXPORT";
    EXPECT_FALSE(importer.obnovadat()) << "an export is no backup";
    importer.limport = true;
    for (int time = 0; time < 3; ++time) {
        // The answer is supplied anew before each run, as each import asks for confirmation.
        receiver.dialogs.answers = {host::Button::yes};
        ASSERT_TRUE(importer.obnovadat()) << receiver.dialogs.texts().back();
    }

    EXPECT_THAT(test::lines_of(receiver.open("doklady"), "pdoklad"), ElementsAre("OF_OFFICE", "OF_BRANCH"));
    EXPECT_THAT(test::lines_of(receiver.open("pdennik"), "pdoklad, ucet, ma_dat, primkey"),
                ElementsAre("OF_OFFICE|311|1.00|1", "OF_OFFICE|604|1.00|2", "OF_BRANCH|311|2.00|7",
                            "OF_BRANCH|604|2.00|8"));
    for (const char* code_list : {"partner", "typydokl"})
        EXPECT_EQ(test::lines_of(receiver.open(code_list)), test::lines_of(sender.open(code_list)));
}

/// Partners that both installations hold, as the sender last saved them, settled at the receiver by the rule.
TEST(Exchange, TheReceiverTakesWhatItsTerminalAndTheStampsAllow) {
    enum Terminal { subordinate = 1, superior };
    struct Case {
        Terminal terminal;
        const char* user;  ///< who saved the sender's version
        int later_by;      ///< seconds after the receiver's version
        const char* kept;  ///< whose version the receiver holds afterwards
        int answer = 0;    ///< 0: no question is expected
    };
    const Case cases[] = {
        {subordinate, "JANA", 0, "office"},  {subordinate, "JANA", 60, "branch"},
        {subordinate, "IVAN", 0, "office"},  {subordinate, "IVAN", -60, "office"},
        {subordinate, "SEF", -60, "branch"}, {superior, "SEF", -60, "office"},
        {superior, "IVAN", 60, "branch", 2}, {superior, "IVAN", 60, "office", 1},
    };
    const DateTime noon(Date(2025, 3, 1), 12, 0);
    // Changes the partner if it is there and creates it otherwise; set then works on the row that
    // the search or the append has made current.
    const auto save = [](test::AppWorkstation& pc, const char* name, const char* user, DateTime time) {
        db::Cursor& partners = pc.open("partner");
        if (!partners.first(db::where("partner", "0012"))) partners.append({{"partner", "0012"}});
        partners.set({{"nazov", name}, {"uzivatel", user}, {"caszmeny", time}});
    };

    for (const Case& each : cases) {
        SCOPED_TRACE(&each - cases);
        // New installations for each case, since an import changes the receiver's rows and stamps
        // for good.
        test::Installation branch, office;
        test::AppWorkstation sender = branch.at_company(), receiver = office.at_company();
        save(receiver, "office", "JANA", noon);
        save(sender, "branch", each.user, noon.plus_seconds(each.later_by));
        // This partner exists only at the sender, so there is nothing to settle: it arrives in
        // each case, without a question even on a superior terminal.
        sender.open("partner").append({{"partner", "0013"}, {"nazov", "new"}});

        ASSERT_NO_FATAL_FAILURE(carry_export(sender, branch, office));

        int questions = 0;
        receiver.runtime.define_form("e_aktkolizia", [&](Arguments key) {
            ++questions;
            EXPECT_EQ(key[0].text(), "partner");
            // zdroj holds the incoming row, so the sender's name has to come first; the comparison
            // stops after six characters because the field pads the name with blanks.
            EXPECT_EQ(receiver.session.evaluate("zdroj.nazov + partner.nazov").text().substr(0, 6), "branch");
            return Value(each.answer);
        });
        zalohy importer(receiver.runtime);
        importer.cadrzaloha = "D:\\EXPORT";
        importer.limport = importer.lkontrolaverzie = true;
        importer.ntypterminalu = each.terminal;
        importer.cuseradmin = "ADMIN,SEF";
        receiver.dialogs.answers = {host::Button::yes};
        ASSERT_TRUE(importer.obnovadat()) << receiver.dialogs.texts().back();

        EXPECT_THAT(test::lines_of(receiver.open("partner"), "partner, nazov"),
                    ElementsAre(fmt::format("0012|{}", each.kept), "0013|new"));
        // One question at most, for 0012, and only where a superior terminal meets a later version
        // by another user.
        EXPECT_EQ(questions, each.answer == 0 ? 0 : 1);
    }
}

}  // namespace
}  // namespace virmo::backup
