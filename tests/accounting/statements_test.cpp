/*
 * Checks the income statement, balance sheet and cash flow, from posted documents down to single
 * formulas. Whole runs call post_year, which turns a batch into documents, and then vyp_komplet,
 * which builds the digest pden and fills the statements from it. Narrower cases skip the
 * documents: fill opens a layout table with chosen amounts, and medz_vysled or medz_suvahy must
 * then work out the totals before zaokruhlenie spreads the thousands. The letter in typuct picks
 * the layout, and a statement that is already open has to be closed before the letter changes.
 */
#include "accounting/data.h"
#include "accounting/vyp_vykazy.h"
#include "books_fixture.h"

namespace virmo::accounting {
namespace {

using namespace testing;

class Statements : public Books {
protected:
    Statements() {
        pc.session.open_container("ucty");
        // The period is the calendar year; entries outside it test what the digest leaves out or
        // treats as opening.
        pc.variables.set("zac_ob", Date(2025, 1, 1));
        pc.variables.set("kon_ob", Date(2025, 12, 31));
    }

    /// A small trader's year. It ends with a profit of 28,500 and assets of 234,850.
    void post_year() {
        // The month counts from January as 0, so the last entry falls on 1 January 2026, outside
        // the period, and its 999 must appear nowhere. Entries of type P are opening balances. The
        // one of type Z closes account 504 and must not cancel its 25400 of costs.
        const struct {
            int month;
            const char *debit, *credit;
            int amount;
            const char* type = "";
        } entries[] = {
            {0, "221", "701", 50400, "P"},  {0, "022", "701", 120600, "P"}, {0, "701", "082", 20300, "P"},
            {0, "132", "701", 10450, "P"},  {0, "701", "411", 100000, "P"}, {0, "701", "428", 41150, "P"},
            {0, "701", "321", 20000, "P"},  {1, "132", "321", 30400},       {2, "311001", "604", 60700},
            {2, "504", "132", 25400},       {3, "311002", "602", 40450},    {4, "518", "321", 8600},
            {5, "513", "221", 1300},        {6, "221", "311001", 90000},    {7, "321", "221", 45000},
            {8, "521", "331", 18600},       {8, "331", "221", 15000},       {9, "221", "461", 30000},
            {9, "022", "321", 12000},       {10, "311001", "641", 2400},    {10, "221", "662", 700},
            {11, "562", "221", 1550},       {11, "551", "082", 14700},      {11, "591", "341", 5600},
            {11, "710", "504", 25400, "Z"}, {12, "311001", "602", 999},
        };
        db::Cursor& batch = pc.session.create_cursor(
            "predpis", db::parse_fields("pdoklad C(14), datum D, zakltyp C(1), ucet C(6), suv_ucet C(6), "
                                        "suma N(14,2), stredisko C(3)"));
        // Keys run from 1 in the order of the list, and a case uses them to pick a document. Even
        // keys go to stredisko A and odd ones to B.
        for (int key = 0; const auto& entry : entries) {
            ++key;
            batch.append_values(
                std::vector<Value>{std::to_string(key), Date(2025, 1, 1).plus_months(entry.month), entry.type,
                                   entry.debit, entry.credit, entry.amount, key % 2 == 0 ? "A" : "B"});
        }
        ASSERT_TRUE(data(pc.runtime).vytvordenine());
    }

    void use_layout(const std::string& letter) {
        // An open statement would be taken as it is, so both are closed to make the next run open
        // the tables of the new layout.
        pc.session.close("vysled");
        pc.session.close("rozvaha");
        statements.typuct = letter;
    }

    /// The lines that have an amount in the last field, with whole amounts shown without decimals.
    Lines shown(const std::string& alias, const std::string& fields) {
        const std::string last = text::list_items(fields).back();
        Lines lines =
            test::lines_of(pc.session[alias], fields,
                           db::where([&](const db::Row& row) { return !row.number(last).is_zero(); }));
        for (std::string& line : lines) line = text::replace_all(line, ".00", "");
        return lines;
    }

    Decimal figure(const std::string& alias, int line, const std::string& column) {
        return pc.session[alias].first(db::where("riadok", line)).value().number(column);
    }

    /// Opens a statement with nothing in a column but these amounts, by line number.
    db::Cursor& fill(const std::string& table, const std::string& alias, const std::string& column,
                     const std::map<int, Decimal>& amounts) {
        pc.session.close(alias);
        db::Cursor& lines = pc.session.open(table, db::Sharing::shared, alias);
        // The layout table keeps amounts from earlier runs, so the column is cleared first. The
        // check on the count then catches a line number that the layout lacks.
        lines.set_all({{column, 0}});
        for (const auto& [line, amount] : amounts)
            EXPECT_EQ(lines.set_all({{column, amount}}, db::where("riadok", line)), 1) << line;
        return lines;
    }

    vyp_vykazy statements{pc.runtime};
};

TEST_F(Statements, YearOfDocumentsGivesTheFiguresWorkedOutByHand) {
    post_year();
    Lines steps;
    // The hooks note each progress value and step name in the order in which the run sets them.
    statements.nteplomer.on_assign = [&](std::int64_t done) { steps.push_back(std::to_string(done)); };
    statements.cpopis.on_assign = [&](const std::string& step) { steps.push_back(step); };

    ASSERT_TRUE(statements.vyp_komplet());

    EXPECT_THAT(shown("vysled", "riadok, ks, ks_tis"),
                ElementsAre("1|60700|61", "2|25400|25", "3|35300|36", "4|40450|41", "5|40450|41", "8|9900|10",
                            "10|9900|10", "11|65850|67", "12|18600|19", "13|18600|19", "18|14700|15",
                            "19|2400|2", "29|34950|35", "30|700|1", "39|1550|2", "47|-850|-1", "48|5600|6",
                            "49|5600|6", "51|5600|6", "52|28500|28", "60|28500|28", "99|452400|457"));
    EXPECT_THAT(shown("rozvaha", "riadok, ps, ks_br, ks_kor, ks, ps_tis, ks_tis"),
                ElementsAre("1|161150|269850|-35000|234850|161|235", "2|100300|132600|-35000|97600|100|98",
                            "12|100300|132600|-35000|97600|100|98", "15|100300|132600|-35000|97600|100|98",
                            "31|60850|137250|0|137250|61|137", "32|10450|15450|0|15450|11|15",
                            "44|0|13550|0|13550|0|14", "52|50400|108250|0|108250|50|108",
                            "999|583750|942150|-140000|802150|583|803", "61|161150|234850|0|234850|161|235",
                            "62|141150|169650|0|169650|141|169", "63|100000|100000|0|100000|100|100",
                            "75|41150|41150|0|41150|41|41", "78|0|28500|0|28500|0|28",
                            "79|20000|65200|0|65200|20|66", "96|20000|35200|0|35200|20|36",
                            "97|20000|26000|0|26000|20|26", "102|0|3600|0|3600|0|4", "104|0|5600|0|5600|0|6",
                            "106|0|30000|0|30000|0|30", "999|503450|739750|0|739750|503|741"));
    // The parts must lead from the opening to the closing money: 50400 + 37450 - 9600 + 30000 =
    // 108250.
    EXPECT_THAT(
        shown("cashflow", "ozn_1, ozn_2, ozn_3, ks"),
        ElementsAre("P|||50400", "A|||37450", "Z|||28500", "A|1||14700", "A|1|1|14700", "A|2||-5750",
                    "A|2|1|-15950", "A|2|2|15200", "A|2|3|-5000", "B|||-9600", "B|1||-12000", "B|1|1|-12000",
                    "B|2||2400", "B|2|1|2400", "C|||30000", "C|2||30000", "R|||108250"));
    EXPECT_EQ(statements.c_vysl, 28);
    EXPECT_THAT(steps,
                ElementsAre("10", "30", "50", "Vysledovka", "60", "Súvaha", "80", "Cashflow", "100", "OK"));
    EXPECT_FALSE(pc.dialogs.notice_showing);

    const Lines first_run = test::lines_of(pc.session["rozvaha"]);
    // A filter left on the open statement would hide the assets from the second run, so the run
    // has to remove it and arrive at the same rows.
    pc.session["rozvaha"].set_filter("riadok > 60");
    ASSERT_TRUE(statements.vyp_komplet());
    EXPECT_EQ(test::lines_of(pc.session["rozvaha"]), first_run);
}

TEST_F(Statements, EveryLayoutBalancesAlsoWhenThePeriodBeginsInMidYear) {
    post_year();
    // The numbers are the lines that hold the same four figures in each layout: total assets,
    // total liabilities, and the result in the balance sheet and in the income statement.
    const struct {
        std::string letter;
        int assets, liabilities, balance_result, income_result;
    } layouts[] = {{"N", 1, 61, 78, 60}, {"P", 1, 54, 71, 45}, {"T", 1, 54, 67, 135}, {"R", 72, 127, 96, 45}};

    // With the period starting in July, the entries of the first six months move into the opening:
    // 161150 + 30400 + 60700 - 25400 + 40450 - 1300 = 266000. The result still covers the whole
    // year.
    for (const auto& [month, opening] : {std::pair(1, 161150), std::pair(7, 266000)}) {
        pc.variables.set("zac_ob", Date(2025, month, 1));
        for (const auto& layout : layouts) {
            SCOPED_TRACE(layout.letter + std::to_string(month));
            use_layout(layout.letter);
            ASSERT_TRUE(statements.vyp_komplet());

            for (const int total : {layout.assets, layout.liabilities}) {
                EXPECT_EQ(figure("rozvaha", total, "ks"), 234850);
                // The totals of layout R leave out the opening corrections.
                const int corrections = layout.letter == "R" && total == layout.assets ? 20300 : 0;
                EXPECT_EQ(figure("rozvaha", total, "ps"), opening + corrections);
            }
            // Layout T keeps part of the result in a column of its own: 29100 and -600 make up the
            // 28500.
            const Decimal untaxed = layout.letter == "T" ? figure("vysled", 135, "ks_ndan") : 0;
            EXPECT_EQ(untaxed, layout.letter == "T" ? -600 : 0);
            EXPECT_EQ(figure("vysled", layout.income_result, "ks") + untaxed, 28500);
            EXPECT_EQ(figure("rozvaha", layout.balance_result, "ks"), 28500);
            EXPECT_EQ(pc.variables.text("p_uct"), layout.letter);
            EXPECT_EQ(pc.session["rozvaha"].order(), "");
        }
    }
}

TEST_F(Statements, DigestSortsEntriesByTypeAndDate) {
    db::Cursor& journal = pc.session.create_cursor(
        "dennik",
        db::parse_fields("ucet C(9), stredisko C(3), zakltyp C(1), datum D, ma_dat N(9), dal N(9)"));
    const Date before(2024, 12, 31), last(2025, 12, 31), after(2026, 1, 1);
    const std::pair<const char*, Date> entries[] = {{"", last},    {"", before}, {"", after}, {"Z", last},
                                                    {"Z", before}, {"P", after}, {"", last}};
    // Each entry has its own digit. The plain row takes 1 + 10, everything untyped up to the end
    // of the period. The opening row takes 10 + 10000 + 100000: whatever lies before the period,
    // and type P at any date. So the 10 counts in both, and 100 and 1000 in neither.
    for (int amount = 1; const auto& [type, date] : entries) {
        journal.append_values(std::vector<Value>{"311000001", "A", type, date, amount, 1});
        amount *= 10;
    }
    // The last entry is still current and is the one deleted. With deleted rows made visible, the
    // digest itself must leave out its 1000000.
    journal.erase();
    pc.session.hide_deleted = false;

    statements.vytvoruc();

    EXPECT_THAT(shown("pden", "ucet, zakltyp, stredisko, ma_dat, dal"),
                ElementsAre("311000001||A|11|2", "311000001|P|A|110010|3"));
}

TEST_F(Statements, JournalLeavesOutDeletedDocumentsAndLines) {
    post_year();
    // The sale on account 604 loses its document, and the cost of goods sold its lines.
    pc.open("doklady").erase_all(db::where([](const db::Row& row) { return row.trimmed("pdoklad") == "9"; }));
    // Here the lines go but their document stays, so the credit of 25400 on account 132 remains.
    // In the other case the lines stay, and the missing document alone removes 60700 from 311001,
    // leaving 2400.
    pc.open("pdennik").erase_all(db::where("ucet", "504"));

    statements.vytvoruc();

    const auto of_sale = [](const db::Row& row) {
        return std::ranges::count(Lines{"132", "311001", "504", "604"}, row.trimmed("ucet")) > 0;
    };
    EXPECT_THAT(
        test::lines_of(pc.session["pden"], "ucet, zakltyp, stredisko, ma_dat, dal", db::where(of_sale)),
        ElementsAre("132||A|30400.00|25400.00", "311001||A|2400.00|90000.00", "132|P|A|10450.00|0.00"));
}

TEST_F(Statements, FormulasOfTheIncomeStatements) {
    const struct {
        std::string letter;
        std::map<int, Decimal> given, computed;
        int result;
    } cases[] = {
        {"N",
         {{1, 900},
          {2, 100},
          {5, 50},
          {6, 5},
          {9, 20},
          {13, 7},
          {23, 3},
          {28, 1},
          {30, 40},
          {46, 15},
          {49, 60},
          {50, 6},
          {53, 30},
          {54, 8},
          {55, 2},
          {59, 11}},
         {{3, 800}, {11, 835}, {29, 830}, {47, 25}, {51, 66}, {52, 789}, {58, 20}, {60, 798}},
         798},
        {"P",
         {{1, 900},
          {2, 100},
          {4, 55},
          {8, 20},
          {12, 7},
          {20, 3},
          {21, 1},
          {24, 40},
          {31, 15},
          {33, 66},
          {38, 30},
          {39, 8},
          {40, 2},
          {44, 11}},
         {{3, 800}, {11, 835}, {23, 830}, {32, 25}, {37, 789}, {43, 20}, {45, 798}, {99, 5355}},
         798},
        {"T",
         {{2, 10}, {7, 20}, {12, 5}, {67, 100}, {132, 9}},
         {{1, 30}, {66, 35}, {130, 100}, {131, 65}, {135, 56}, {994, 430}},
         56},
        {"R", {{1, 10}, {18, 25}, {23, 20}, {43, 1}}, {{22, 35}, {41, 20}, {42, -15}, {45, -16}}, -16},
    };
    for (const auto& [letter, given, computed, result] : cases) {
        SCOPED_TRACE(letter);
        use_layout(letter);
        fill(letter + "_vysled", "vysled", "ks", given);
        statements.medz_vysled();
        for (const auto& [line, amount] : computed) EXPECT_EQ(figure("vysled", line, "ks"), amount) << line;
        EXPECT_EQ(statements.c_vysl, result);
    }
}

TEST_F(Statements, FormulaTakesLaterRowsAsTheyAreAndMissingOnesAsZero) {
    use_layout("R");
    db::Cursor& lines = fill("r_vysled", "vysled", "ks", {{1, 10}, {23, 500}, {41, 7}});
    lines.set_all({{"riadky", "+41, -1,777"}}, db::where("riadok", 22));
    statements.nmevysl();
    EXPECT_THAT(shown("vysled", "riadok, ks"), ElementsAre("1|10", "22|-3", "23|500", "41|500", "42|503"));
}

TEST_F(Statements, GroupsOfLayoutRFollowThePrintingOrder) {
    use_layout("R");
    db::Cursor& lines = fill("r_rozv", "rozvaha", "ks_br", {{2, 1}, {12, 20}, {38, 300}});
    lines.set_all({{"poradie", 55}}, db::where("riadok", 12));
    lines.set_all({{"poradie", 1}}, db::where("riadok", 38));
    statements.medz_suvahy();
    EXPECT_THAT(shown("rozvaha", "riadok, ks_br"),
                ElementsAre("38|300", "72|21", "1|1", "2|1", "37|20", "12|20"));
}

TEST_F(Statements, ListsNameRowsByBeginningOrByCode) {
    const auto row = pc.session.make_cursor(db::parse_fields("ucet C(6), ozn C(8)"));
    // Kind U compares the beginning of the account and ignores blanks before an item. Kind S wants
    // the whole code, and a blank before an item makes it fail. An empty item must match nothing,
    // though every account begins with an empty text.
    const std::tuple<const char*, char, const char*, bool> cases[] = {
        {"50, 51", 'U', "518", true}, {"50,51", 'U', "521", false}, {"50,,51,", 'U', "521", false},
        {"B,C ", 'S', "C", true},     {"B", 'S', "B.I", false},     {"A, B,C", 'S', "B", false},
    };
    for (const auto& [list, kind, text, named] : cases) {
        row->append({{"ucet", text}, {"ozn", text}});
        EXPECT_EQ(vyp_vykazy::nahrada(list, kind)(*row), named) << list << " " << text;
    }
    // A blank list gives no condition at all, which the caller can test for.
    EXPECT_FALSE(vyp_vykazy::nahrada("  "));
}

TEST_F(Statements, SpreadingOfThousandsInTheBalanceSheet) {
    // Halves round away from zero. If the rounded lines miss the rounded total, those nearest to
    // the half are shifted, the first ones on a tie. Five times 1400 makes 7 but rounds to 5, so
    // two lines rise. 1600 + 1550 + 1700 = 4850 makes 5 but rounds to 6, so 1550 drops to 1.
    const std::pair<std::map<int, Decimal>, Lines> cases[] = {
        {{{3, 1500}, {58, -1500}}, {"3|2", "58|-2"}},
        {{{3, 1400}, {13, 1400}, {14, 1400}, {32, 1400}, {58, 1400}},
         {"3|2", "13|2", "14|1", "32|1", "58|1"}},
        {{{3, 1420}, {13, 1499.99_d}, {14, 1520}, {32, 1300}}, {"3|1", "13|2", "14|2", "32|1"}},
        {{{3, 1600}, {13, 1550}, {14, 1700}, {97, 1501}}, {"3|2", "13|1", "14|2", "97|2"}},
        {{{3, -50}, {13, 1980}, {14, 1530}}, {"13|2", "14|1"}},
        // The result is cut, and another liability makes up for it.
        {{{78, 1999.99_d}, {97, 5000}}, {"97|6"}},
    };
    for (const auto& [given, expected] : cases) {
        db::Cursor& lines = fill("n_rozv", "rozvaha", "ks_br", given);
        statements.medz_suvahy();
        statements.zaokruhlenie();
        // Rows marked mv are the computed ones; without them the list holds just the lines that
        // were given.
        lines.set_filter(".NOT. mv");
        EXPECT_EQ(shown("rozvaha", "riadok, ks_br_tis"), expected);
    }

    // Layout R evens each side out against its own total: fixed assets of 2,800 are no reason to round
    // current assets up, and the liabilities take the thousand that their 4,200 lack.
    use_layout("R");
    fill("r_rozv", "rozvaha", "ks_br",
         {{2, 1400}, {12, 1400}, {58, 1500}, {74, 1400}, {104, 1400}, {118, 1400}});
    statements.medz_suvahy();
    statements.zaokruhlenie();
    EXPECT_THAT(shown("rozvaha", "riadok, ks_br_tis"),
                ElementsAre("72|4", "1|2", "2|1", "12|1", "37|2", "58|2", "127|4", "73|2", "74|2", "102|2",
                            "104|1", "118|1"));
}

TEST_F(Statements, SpreadingOfThousandsInTheIncomeStatement) {
    // The result is cut, not rounded, and costs move against it. In the first row 9400 - 1550 -
    // 1700 = 6150 gives 6, but 9 - 2 - 2 = 5, so the cost of 1550 drops to 1. In the second, 6950
    // is cut to 6 while 10 - 1 - 1 = 8, so two lines shift. Layout T leaves 3 - 1 = 2 as rounded.
    const std::tuple<std::string, std::map<int, Decimal>, Lines> cases[] = {
        {"P", {{1, 9400}, {2, 1550}, {8, 1700}}, {"1|9", "2|1", "8|2"}},
        {"P", {{1, 9700}, {2, 1450}, {8, 1300}}, {"1|9", "2|2", "8|1"}},
        {"R", {{1, 1000}, {23, 2999.99_d}}, {"1|1", "23|2"}},
        {"T", {{12, 1000}, {67, 2999.99_d}}, {"12|1", "67|3"}},
    };
    for (const auto& [letter, given, expected] : cases) {
        use_layout(letter);
        db::Cursor& lines = fill(letter + "_vysled", "vysled", "ks", given);
        statements.medz_vysled();
        statements.zaokruhlenie(true);
        lines.set_filter(".NOT. mv");
        EXPECT_EQ(shown("vysled", "riadok, ks_tis"), expected) << letter;
    }

    // More than there are lines: each takes one.
    statements.prib_vysled(-5);
    EXPECT_THAT(shown("vysled", "riadok, ks_tis"), IsSupersetOf({"12|2", "67|2"}));
}

TEST_F(Statements, IncomeStatementAloneLeavesTheBalanceSheetClosed) {
    post_year();
    // The argument limits the run to the income statement: progress still ends at 100, but the
    // last step named is "Vysledovka".
    ASSERT_TRUE(statements.vyp_komplet(true));
    EXPECT_EQ(figure("vysled", 60, "ks_tis"), 28);
    EXPECT_EQ(pc.session.find("rozvaha"), nullptr);
    EXPECT_EQ(statements.nteplomer.get(), 100);
    EXPECT_EQ(statements.cpopis.get(), "Vysledovka");
}

TEST_F(Statements, FailuresAreReported) {
    post_year();
    ASSERT_TRUE(statements.vyp_komplet());
    const Lines before = test::lines_of(pc.session["vysled"]);

    // Without a current container the digest cannot be made. The run must stop before it touches
    // the statement that is already filled.
    pc.session.set_current_container(nullptr);
    EXPECT_FALSE(statements.vyp_komplet());
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre(StartsWith("Pomocné údaje neboli správne vytvorené")));
    EXPECT_EQ(test::lines_of(pc.session["vysled"]), before);

    pc.session.open_container("ucty");
    pc.session["vysled"].erase_all(db::where("riadok", 47));
    EXPECT_FALSE(statements.vyp_komplet());

    test::AppWorkstation colleague = installation.at_company();
    // A shared opening by the colleague is enough to stop the run, which needs the layout table to
    // itself.
    colleague.open("r_rozv");
    use_layout("R");
    EXPECT_FALSE(statements.vyp_komplet());
    EXPECT_THAT(errors, ElementsAre(Errc::file_not_found, Errc::unknown_name, Errc::access_denied));
}

}  // namespace
}  // namespace virmo::accounting
