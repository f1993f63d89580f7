/*
 * Runs SELECT statements against two small tables and compares the rows, written as text, with the
 * expected lines. The fixture creates the tables anew for each test, and most cases are pairs of a
 * statement and its result. Beyond plain queries, the tests cover the field types of results,
 * faulty statements, and results that replace an open alias. The last part deals with views: their
 * changes are written back to the table, conflicts with other writers are detected, and a requery
 * reads the variables again.
 */
#include "platform/db/select.h"

#include <random>

#include "platform/db/session.h"
#include "platform/db/transaction.h"
#include "support/errors.h"
#include "support/machine.h"

namespace virmo::db {
namespace {

using testing::ElementsAre;
using Lines = std::vector<std::string>;

/// Each row as its trimmed values between bars, a null as "~".
Lines lines_of(const Cursor& cursor) {
    Lines lines;
    // The rows are collected without the caller's cursor being moved by this loop.
    for (const Row& row : cursor.collect()) {
        Lines cells;
        for (const auto& [name, value] : row.values())
            cells.push_back(text::trim(Formats{.null_text = "~"}.to_text(value)));
        lines.push_back(text::join(cells, "|"));
    }
    return lines;
}

class Select : public testing::Test {
protected:
    // Document 3 has no rows in dennik, and id 9 there has no document, so outer joins find an
    // unmatched row on either side. The one null amount tests aggregates and NOT IN.
    Select() {
        make("doklady", "id I AUTOINC, datum D, firma C(10), pozn M",
             {{1, Date(2024, 1, 5), "Chata", "prvý"},
              {2, Date(2024, 2, 1), "Čaj"},
              {3, Date(2024, 2, 9), "Hrad"}});
        make("dennik", "id I, ucet C(6), suma N(8,2) NULL",
             {{1, "311001", 100},
              {1, "604", -100},
              {2, "311002", 20.50_d},
              {2, "311001", 100},
              {9, "604", Value()}});
    }

    void make(std::string_view name, std::string_view fields, const std::vector<std::vector<Value>>& rows) {
        const auto table = session.create_table(name, parse_fields(fields));
        // Values go by position, and a short row leaves the remaining fields at their defaults, as
        // the note of the second document.
        for (const std::vector<Value>& row : rows) table->append_values(row);
    }
    Lines rows(std::string_view statement) { return lines_of(*query(session, statement)); }
    void expect(const std::vector<std::pair<std::string, Lines>>& cases) {
        for (const auto& [statement, expected] : cases) {
            SCOPED_TRACE(statement);
            // An exception is recorded as a failure of this one statement, and the remaining cases
            // still run.
            EXPECT_NO_THROW(EXPECT_EQ(rows(statement), expected));
        }
    }

    test::Drives drives;
    test::Machine machine{drives};
    expr::Environment environment{machine.clock};
    Session session{machine.files, environment};
};

TEST_F(Select, FiltersOrdersAndLimits) {
    // The variable has the name of a field. In the condition with ?id, the bare id is the field,
    // while ?id and m.id read 2; RECNO() = 3 then leaves 311002.
    environment.variables.set("id", 2);
    // Some results need a reason. Hrad precedes Chata because Slovak sorts ch after h. NOT IN over
    // the amounts gives no rows, since one of them is null and no id can be known to differ from
    // it. The first UNION removes duplicates and leaves 1, 2, 3 and 9; UNION ALL then adds a
    // second 1.
    expect({
        {"SELECT firma FROM doklady ORDER BY firma", {"Čaj", "Hrad", "Chata"}},
        {"select d.id n from doklady d order by month(datum) desc, 1 desc where datum > {^2024-01-01}",
         {"3", "2", "1"}},
        {"SELECT TOP 2 suma FROM dennik ORDER BY suma", {"~", "-100.00"}},
        {"SELECT TOP 1 * FROM db!doklady", {"1|05.01.24|Chata|prvý"}},
        {"SELECT DISTINCT ucet ;\r\n FROM 'C:\\VIRMO\\dennik.dbf' WHERE ucet = '311'", {"311001", "311002"}},
        {"SELECT ucet FROM dennik WHERE ucet == '311' OR id = ?id AND id = m.id AND RECNO() = 3", {"311002"}},
        {"SELECT id FROM doklady WHERE id NOT IN (SELECT id FROM dennik)", {"3"}},
        {"SELECT id FROM doklady WHERE id NOT IN (SELECT suma FROM dennik)", {}},
        {"SELECT id FROM doklady WHERE datum = (SELECT MAX(datum) FROM doklady)", {"3"}},
        {"SELECT id FROM doklady UNION SELECT id FROM dennik UNION ALL SELECT 1 FROM doklady WHERE id = 1 "
         "ORDER BY id DESC",
         {"9", "3", "2", "1", "1"}},
    });
}

TEST_F(Select, GroupsAndAggregates) {
    // Nulls are left out: the average is 120.50 / 4 = 30.125, although there are five rows. MIN
    // with two arguments works within a row, so MAX(MIN(id, 5)) turns 9 into 5. Without GROUP BY
    // an empty input still gives one row, with count 0 and null sums; with GROUP BY it gives none.
    expect({
        {"SELECT ucet, SUM(suma), COUNT(*), COUNT(suma) FROM dennik GROUP BY ucet",
         {"311001|200.00|2|2", "311002|20.50|1|1", "604|-100.00|2|1"}},
        {"SELECT LEFT(ucet, 3) AS su, SUM(suma) AS suma FROM dennik GROUP BY su HAVING suma > 0",
         {"311|220.50"}},
        {"SELECT id FROM dennik GROUP BY 1 ORDER BY SUM(suma) DESC", {"2", "1", "9"}},
        {"SELECT AVG(suma), SUM(DISTINCT suma), COUNT(DISTINCT ucet), MAX(MIN(id, 5)) FROM dennik",
         {"30.125|20.50|3|5"}},
        {"SELECT MIN(firma), MAX(firma) FROM doklady", {"Čaj|Chata"}},
        {"SELECT COUNT(*), SUM(suma), ucet FROM dennik WHERE .F.", {"0|~|~"}},
        {"SELECT COUNT(*) FROM dennik WHERE .F. GROUP BY ucet", {}},
    });
}

TEST_F(Select, Joins) {
    const std::string list = "SELECT d.id, r.id, suma FROM doklady d ";
    // A condition under ON only decides what matches, so a document without a match stays with
    // nulls, whereas WHERE removes rows afterwards. In the last case account 604 leads to document
    // 1, whose amounts 100 and -100 add up to 0.00.
    expect({
        {list + ", dennik r WHERE d.id = r.id AND suma > 50", {"1|1|100.00", "2|2|100.00"}},
        {list + "LEFT JOIN dennik r ON d.id = r.id AND suma < 0", {"1|1|-100.00", "2|~|~", "3|~|~"}},
        {list + "LEFT OUTER JOIN dennik r ON d.id = r.id WHERE r.id IS NULL", {"3|~|~"}},
        {list + "LEFT JOIN dennik r ON d.id = r.id AND d.id = 2 AND suma < 50",
         {"1|~|~", "2|2|20.50", "3|~|~"}},
        {list + "RIGHT JOIN dennik r ON d.id = r.id AND ucet = '3' WHERE d.id IS NULL",
         {"~|1|-100.00", "~|9|~"}},
        {list + "FULL JOIN dennik r ON d.id = r.id WHERE suma IS NULL", {"3|~|~", "~|9|~"}},
        {list + "JOIN dennik r ON r.id > d.id + 6", {"1|9|~", "2|9|~"}},
        {"SELECT firma, SUM(b.suma) FROM dennik a, dennik b, doklady d WHERE d.id = a.id AND b.id = d.id "
         "AND a.ucet = '604' GROUP BY firma",
         {"Chata|0.00"}},
    });
}

TEST_F(Select, JoinByKeysGivesWhatComparingEveryPairGives) {
    std::mt19937 random(7);
    // With = a text may match by its beginning and with == it may not, so the list holds
    // beginnings of one another, a trailing space, an empty text and a null.
    const std::vector<Value> texts = {"", "3", "31", "31 ", "311", "32", "č", "ča", Value()};
    for (const char* alias : {"a", "b"}) {
        Cursor& cursor =
            session.create_cursor(alias, parse_fields("id I, t V(4) NULL, c C(3) NULL, n N(3,1)"));
        for (int id = 0; id < 25; ++id) {
            // The calls in a braced list run from left to right, so the seed gives the same rows
            // everywhere.
            cursor.append_values(
                std::vector<Value>{id, texts[random() % 9], texts[random() % 9], random() % 2});
        }
    }
    for (const std::string joining : {"INNER", "LEFT", "RIGHT", "FULL"}) {
        for (const std::string on :
             {"a.t = b.t", "b.t = a.c", "a.t == b.c", "a.c = b.t AND b.c = a.t AND a.n = b.id"}) {
            const std::string start = "SELECT a.id, b.id FROM a " + joining + " JOIN b ON ";
            // Adding OR .F. changes no outcome, but the condition is then no longer a plain chain
            // of equalities from which keys could be taken. Sorting by both ids makes the results
            // comparable whatever order the join finds them in.
            EXPECT_EQ(rows(start + on + " ORDER BY 1, 2"), rows(start + "(" + on + ") OR .F. ORDER BY 1, 2"))
                << start << on;
        }
    }
}

TEST_F(Select, ColumnsKeepTheirFieldsAndComputedOnesHoldEveryValue) {
    const auto fields = [&](const std::string& statement) {
        return query(session, statement)->schema().fields();
    };
    const auto schema = [](std::string_view list) { return Schema(parse_fields(list)).fields(); };

    // Both tables have an id, so the two columns are told apart by a suffix. The columns from the
    // right side of the LEFT JOIN must accept null, even where the table's own field does not.
    EXPECT_EQ(fields("SELECT d.*, r.id, ucet FROM doklady d LEFT JOIN dennik r ON .F."),
              schema("id_a I, datum D, firma C(10), pozn M, id_b I NULL, ucet C(6) NULL"));
    // Widths follow the largest value: id reaches 3, so the first text needs three characters, and
    // SPACE reaches 300 and becomes a memo.
    EXPECT_EQ(fields("SELECT REPLICATE('č', id), SPACE(id * 100) AS m, id / 4 AS n FROM doklady"),
              schema("exp_1 C(3), m M, n N(17,2)"));
    // No row passes the filter, so these types come from the expressions alone: six characters and
    // one more make C(7).
    EXPECT_EQ(
        fields("SELECT ucet + 'x', SUM(suma), COUNT(*), 1 / SUM(id) AS q FROM dennik WHERE .F. GROUP BY 1"),
        schema("exp_1 C(7), sum_suma N(17,2), cnt N(14), q N(14)"));
    // The second part is wider than ucet: ten characters of firma with their padding and four
    // more. The common column has to hold all 14.
    EXPECT_THAT(
        rows("SELECT ucet FROM dennik WHERE id = 9 UNION SELECT firma + 'dlhé' FROM doklady WHERE id = 2"),
        ElementsAre("604", "Čaj       dlhé"));
}

TEST_F(Select, ReadsAnOpenAliasWholeWithoutMovingItAndMayReplaceIt) {
    Cursor& doklady = session.open("doklady");
    doklady.erase();
    doklady.set_filter("id = 3");
    // With the filter set, the first row is record 3, and the position must still be there after
    // the queries.
    doklady.top();
    session.hide_deleted = true;

    // The filter on the alias does not apply to the query, or 2 would be missing. The erased
    // record 1 stays out because deleted rows are hidden.
    EXPECT_THAT(rows("SELECT id FROM doklady"), ElementsAre("2", "3"));
    EXPECT_THAT(rows("SELECT ucet FROM dennik WHERE id = doklady.id * 3"), ElementsAre("604"));
    EXPECT_EQ(doklady.record(), 3);

    run_select(session, "SELECT id FROM doklady INTO CURSOR vyber READWRITE");
    // Here vyber is source and target at once, so its rows must be read before it is replaced.
    // They are 2 and 3, and the first becomes 4.
    const Cursor& result = run_select(session, "SELECT id * 2 AS id FROM vyber INTO CURSOR vyber");
    EXPECT_EQ(session.current(), &result);
    EXPECT_EQ(result.integer("id"), 4);
    EXPECT_THAT(session.aliases(), ElementsAre("doklady", "vyber"));
}

TEST_F(Select, FaultyStatementsAreErrors) {
    // With the alias open, doklady.id could be found as a field of that cursor. The last case must
    // be refused nevertheless, because the name belongs to the outer query.
    session.open("doklady");
    const std::vector<std::pair<std::string, Errc>> cases = {
        {"SELECT id doklady", Errc::syntax},
        {"SELECT id FROM doklady ORDER BY 2", Errc::syntax},
        {"SELECT id FROM doklady WHERE SUM(id) > 1", Errc::syntax},
        {"SELECT id FROM doklady UNION SELECT id, ucet FROM dennik", Errc::syntax},
        {"SELECT id FROM doklady UNION SELECT ucet FROM dennik", Errc::type_mismatch},
        {"SELECT * FROM doklady d JOIN dennik r ON d.id = r.ucet", Errc::type_mismatch},
        {"SELECT id FROM doklady, dennik", Errc::unknown_name},
        {"SELECT nic FROM doklady WHERE .F.", Errc::unknown_name},
        {"SELECT * FROM nic", Errc::file_not_found},
        {"SELECT * FROM doklady WHERE 1 IN (SELECT id FROM dennik WHERE id = doklady.id)", Errc::unsupported},
    };
    // An unknown column is an error even where WHERE .F. lets no row through.
    for (const auto& fault : cases) EXPECT_FAILS(rows(fault.first), fault.second) << fault.first;
}

TEST_F(Select, ViewOfOneTableWritesBack) {
    environment.variables.set("od", 2);
    Cursor& view = session.adopt(
        "doklady",
        open_view(session,
                  "SELECT id, firma AS kto, id * 2 AS dva FROM doklady WHERE id >= ?od ORDER BY id DESC"));
    // The view is sorted downwards, so this is document 3. The column dva is computed and has no
    // field to write to; after the requery it shows 6 again, not 0.
    view.set({{"kto", "Zámok"}, {"dva", 0}});
    view.next();
    view.erase();
    view.append({{"kto", "Nová"}});
    // The number is given by the table when the row is appended, and the view takes it over, so
    // the next change finds its row.
    EXPECT_EQ(view.integer("id"), 4);
    view.set("kto", "Novšia");

    session.hide_deleted = true;
    environment.variables.set("od", 1);
    // The query reads od again and now lets in document 1. Document 2, erased through the view, is
    // hidden.
    view.requery();
    EXPECT_THAT(lines_of(view), ElementsAre("4|Novšia|8", "3|Zámok|6", "1|Chata|2"));
}

TEST_F(Select, ViewWritesNothingWhenOneRowWasChangedElsewhere) {
    const auto view = open_view(session, "SELECT firma FROM doklady");
    // The changes stay in the buffer until the commit, which leaves time for the other session to
    // write in between.
    view->set_buffering(Buffering::optimistic_table);
    view->set_all({{"firma", "Moja"}});
    Session colleague(machine.files, environment);
    colleague.open("doklady").set_all({{"firma", "Jeho"}}, where("id", 3));

    EXPECT_FAILS(view->commit(), Errc::update_conflict);
    // Only the third row was in conflict, but the first two must not be written either.
    EXPECT_THAT(rows("SELECT firma FROM doklady"), ElementsAre("Chata", "Čaj", "Jeho"));

    // The failed commit kept the buffered changes, so they can be committed again, this time over
    // the other session's value.
    view->commit(Conflicts::override);
    EXPECT_THAT(rows("SELECT DISTINCT firma FROM doklady"), ElementsAre("Moja"));
}

TEST_F(Select, ViewNeverWritesToARowThatTookAnothersNumber) {
    const auto view = open_view(session, "SELECT firma FROM doklady");
    const auto whole = open_view(session, "SELECT * FROM doklady");
    {
        // At the end of the block the view loses its new row, but the table keeps Štvrtá as record
        // 4.
        const Batch taken_back(*view);
        view->append({{"firma", "Štvrtá"}});
    }
    view->append({{"firma", "Piata"}});
    // Piata is again record 4 of the view but record 5 of the table. Writing by the view's own
    // number would overwrite Štvrtá.
    view->set("firma", "Posledná");
    EXPECT_THAT(rows("SELECT firma FROM doklady WHERE id > 3"), ElementsAre("Štvrtá", "Posledná"));

    Cursor& table = session.open("doklady", Sharing::exclusive);
    table.erase();
    // Packing moves Čaj from record 2 to 1 and Hrad from 3 to 2.
    table.pack();
    table.drop_field("datum");
    view->go(2);
    // The view still remembers Čaj at record 2, where Hrad now stands, so the change is refused.
    // After the requery below it succeeds.
    EXPECT_FAILS(view->set("firma", "Káva"), Errc::update_conflict);
    // This view took all columns, and one of them is gone, so its result no longer has the shape
    // that the open cursor was given.
    EXPECT_FAILS(whole->requery(), Errc::invalid_argument, "columns");

    view->requery();
    view->set("firma", "Káva");
    EXPECT_THAT(rows("SELECT firma FROM doklady"), ElementsAre("Káva", "Hrad", "Štvrtá", "Posledná"));
}

TEST_F(Select, ViewOfAJoinKeepsChangesAndHasRoomForLaterValues) {
    environment.variables.set("n", 1);
    const auto view = open_view(session,
                                "SELECT firma, REPLICATE('x', ?n), ROUND(suma / ?n, 2) FROM doklady d "
                                "JOIN dennik r ON d.id = r.id WHERE suma < 0");
    // A join is not written back: the change lives in the view until the requery brings Chata
    // back.
    view->set("firma", "Iná");
    EXPECT_EQ(view->trimmed("firma"), "Iná");

    // The columns were made when n was 1, with one x and a whole amount. They must also hold xxx
    // and -33.33.
    environment.variables.set("n", 3);
    view->requery();
    EXPECT_THAT(lines_of(*view), ElementsAre("Chata|xxx|-33.33"));
}

TEST_F(Select, ColumnsAreReadFromTablesAliasesAndViewsAlike) {
    Container& container = session.create_container("firma");
    // The division by zero is in a column that the reads below do not ask for, so it must not
    // disturb them.
    container.define_view("spolu",
                          "SELECT 1 / 0, r.ucet, -d.id AS id FROM doklady d JOIN dennik r ON d.id = r.id");
    container.define_view("pocty", "SELECT ucet, COUNT(*) AS id FROM dennik GROUP BY ucet");
    const auto read = [&](std::string_view source) {
        std::int64_t total = 0;
        // Columns arrive in the order asked for, so 1 is id, and the name UCET is matched without
        // regard to case.
        read_columns(session, source, {"UCET", "id"}, [&](auto row) { total += row[1].integer(); });
        return total;
    };
    EXPECT_EQ(read("dennik"), 15);
    // The join keeps the ids 1, 1, 2 and 2, which the view turns negative.
    EXPECT_EQ(read("spolu"), -6);
    EXPECT_EQ(read("pocty"), 5);
    EXPECT_FAILS(read("doklady"), Errc::unknown_name, "UCET");

    // Once an open alias has the name of the view, the alias wins: the sum is that of dennik, 15.
    session.open("dennik", Sharing::shared, "spolu");
    EXPECT_EQ(read("spolu"), 15);
}

TEST_F(Select, ViewThatReadsItselfIsAnError) {
    // The definition itself is accepted; the circle comes to light when the view is opened.
    session.create_container("firma").define_view("kruh", "SELECT * FROM kruh");
    EXPECT_FAILS(session.open("kruh"), Errc::invalid_argument, "nested");
}

}  // namespace
}  // namespace virmo::db
