#include <gmock/gmock.h>

#include "suite/sql_engine.h"
#include "support/errors.h"
#include "support/sql_server/sql_server.h"
#include "support/workstation.h"

namespace virmo::suite {
namespace {

using namespace testing;
using odbc::Tuple;
using test::lines_of;

/// The same table with each of the ways in which a row can be found again and a change to it seen.
struct SqlCursor : TestWithParam<const char*> {
    SqlCursor() {
        firma.execute(fmt::format(
            "CREATE TABLE [ceny] ({}, [nazov] NCHAR(10), [cena] NUMERIC(8,2), [cas] DATETIME, [pozn] NTEXT)",
            GetParam()));
        for (const char* kod : {"A", "B"}) {
            firma.execute("INSERT INTO ceny (kod, nazov, cena, cas) VALUES (?, ?, 1.5, ?)",
                          {kod, "žĺtok", noon});
        }
        member.SelectCmd += " ORDER BY kod";
        member.open().set_buffering(db::Buffering::optimistic_table);
    }

    db::Cursor& ceny() { return pc.session["ceny"]; }
    std::vector<std::string> stored(std::string_view fields = "kod, nazov, cena") {
        sql_cursor look(pc.runtime, "look", "ceny", member.handle);
        look.SelectCmd += " ORDER BY kod";
        pc.session.close("look");
        return lines_of(look.open(), fields);
    }

    const DateTime noon{Date(2025, 3, 12), 12};
    test::SqlServer server;
    odbc::Connection& firma = server.create_database("FIRMA");
    test::Drives drives;
    test::Workstation pc{drives};
    sql_cursor member{pc.runtime, "ceny", "ceny",
                      pc.runtime.service<odbc::Connections>().open(server.login("FIRMA"))};
};

INSTANTIATE_TEST_SUITE_P(
    Keys, SqlCursor,
    Values("id_riadok INTEGER IDENTITY PRIMARY KEY, f_timestamp ROWVERSION, kod NCHAR(2)",
           "kod NCHAR(2) PRIMARY KEY", "kod NCHAR(2)"));

TEST_P(SqlCursor, ChangesReachTheServerAtTheCommitAndTheRowsCanBeChangedAgain) {
    ceny().set({{"kod", "Č"}, {"cena", Value()}, {"pozn", "dlhá poznámka"}});
    ceny().next();
    ceny().erase();
    ceny().append({{"kod", "D"}, {"nazov", "o'[x]"}, {"cena", -7.25_d}});
    EXPECT_THAT(stored("kod"), ElementsAre("A", "B"));

    ceny().commit();
    EXPECT_THAT(stored("kod, nazov, pozn"), UnorderedElementsAre("Č|žĺtok|dlhá poznámka", "D|o'[x]|"));
    EXPECT_EQ(firma.scalar("SELECT cas FROM ceny WHERE kod = 'D'"), Value(DateTime(Date(1900, 1, 1))));
    EXPECT_EQ(firma.scalar("SELECT COUNT(*) FROM ceny WHERE cena IS NULL"), Value(1));

    ceny().set_all({{"cena", 2}}, db::without_deleted());
    ceny().commit();
    EXPECT_THAT(stored("cena"), ElementsAre("2.00", "2.00"));
    ceny().requery();
    ASSERT_TRUE(ceny().find("kod", "D"));
    EXPECT_TRUE(ceny().date_time("cas").is_empty());
}

TEST_P(SqlCursor, ConflictWritesNoneOfTheRows) {
    ceny().set_all({{"cena", 3}});
    firma.execute("UPDATE ceny SET cena = 9 WHERE kod = 'B'");

    EXPECT_FAILS(ceny().commit(), Errc::update_conflict);

    EXPECT_THAT(stored("cena"), ElementsAre("1.50", "9.00"));
    EXPECT_TRUE(ceny().has_changes());
}

TEST_P(SqlCursor, RefusalIsError1526AndLeavesTheBuffer) {
    firma.execute("CREATE UNIQUE INDEX jeden ON ceny (kod)");
    ceny().append({{"kod", "C"}});
    ceny().append({{"kod", "A"}});

    EXPECT_FAILS(ceny().commit(), Errc::connection, "23000");
    EXPECT_THAT(stored("kod"), ElementsAre("A", "B"));

    ceny().set("kod", "D");
    ceny().commit();
    EXPECT_THAT(stored("kod"), ElementsAre("A", "B", "C", "D"));
}

struct KeyedSqlCursor : SqlCursor {};
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyedSqlCursor,
    Values("id_riadok INTEGER IDENTITY PRIMARY KEY, f_timestamp ROWVERSION, kod NCHAR(2)",
           "kod NCHAR(2) PRIMARY KEY"));

TEST_P(KeyedSqlCursor, OverrideKeepsTheColleaguesOtherFieldsButCannotBringBackTheirRow) {
    ceny().set("cena", 3);
    firma.execute("UPDATE ceny SET cena = 9, nazov = 'iný'");
    ceny().commit(db::Conflicts::override);
    EXPECT_THAT(stored(), ElementsAre("A|iný|3.00", "B|iný|9.00"));
    EXPECT_EQ(ceny().trimmed("nazov"), "iný");

    ceny().next();
    member.recordrefresh();
    EXPECT_EQ(ceny().number("cena"), 9);

    firma.execute("DELETE FROM ceny");
    ceny().set("cena", 4);
    EXPECT_FAILS(ceny().commit(db::Conflicts::override), Errc::update_conflict);
}

TEST_P(KeyedSqlCursor, ColumnsOfTheQuerysOwnAreNotWrittenAndNamesStayData) {
    pc.session.close("ceny");
    member.SelectCmd = "SELECT *, cena * 2 AS [a]]; DROP TABLE ceny --] FROM ceny WHERE kod = ?";
    member.parameters = {"B"};
    member.open().set("nazov", "x' --");
    ceny().commit();

    EXPECT_THAT(stored("kod, nazov"), ElementsAre("A|žĺtok", "B|x' --"));
}

}  // namespace
}  // namespace virmo::suite
