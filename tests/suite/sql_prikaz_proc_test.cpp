#include <gmock/gmock.h>

#include "suite/server_origin.h"
#include "suite/server_schema.h"
#include "suite/sql_engine.h"
#include "support/sql_server/sql_server.h"
#include "support/workstation.h"

namespace virmo::suite {
namespace {

using namespace testing;
using test::lines_of;

struct ServerTables : Test {
    std::unique_ptr<db::Cursor> look(const odbc::TableName& table) {
        return open_server_cursor(pc.runtime,
                                  {commands.sqlhndl, table.table, "SELECT * FROM " + table.sql()});
    }

    test::SqlServer server;
    odbc::Connection& firma = server.create_database("FIRMA");
    test::Drives drives;
    test::Workstation pc{drives};
    sql_prikaz_proc commands{pc.runtime, pc.runtime.service<odbc::Connections>().open(server.login("FIRMA"))};
};

TEST_F(ServerTables, EveryTableComesBackWithTheFieldsOfItsDefinition) {
    ASSERT_TRUE(commands.skontroluj_mdf()) << PrintToString(pc.dialogs.lines);

    for (const Definition& table : definitions()) {
        ASSERT_EQ(firma.has_table(table.name), lives_on_server(table)) << table.name;
        if (!lives_on_server(table)) continue;
        const auto cursor = look(table.name);
        const db::Schema defined(table.is_view() ? cursor->schema().fields() : table.fields);
        for (db::Field field : defined.fields()) {
            field.name = server_name(field.name);
            EXPECT_EQ(cursor->schema()[field.name], field) << table.name << '.' << field.name;
        }
        if (table.name != "dabacis") {
            EXPECT_EQ(cursor->count(), std::ssize(table.rows)) << table.name;
        }
    }
}

TEST_F(ServerTables, CheckAddsAndWidensButKeepsRowsAndWiderColumns) {
    firma.execute("CREATE TABLE partner (partner NCHAR(2) NOT NULL, nazov NCHAR(200), dlh NUMERIC(20,1))");
    firma.execute("CREATE UNIQUE INDEX partner ON partner (partner)");
    firma.execute("INSERT INTO partner VALUES ('07', 'Mráz', 1.5)");

    for (int run = 0; run < 2; ++run)
        ASSERT_TRUE(commands.skontroluj_mdf("u")) << PrintToString(pc.dialogs.lines);

    const std::vector<odbc::Column> columns = firma.columns("partner");
    EXPECT_EQ(columns[0].declared_type() + columns[1].declared_type() + columns[2].declared_type(),
              "NCHAR(4)NCHAR(200)NUMERIC(21,2)");
    EXPECT_THAT(lines_of(*look("partner"), "partner, nazov, dlh, ico, caszmeny"),
                ElementsAre("07|Mráz|1.50||"));
    EXPECT_FALSE(odbc::accepted([&] { firma.execute("INSERT INTO partner (partner) VALUES ('07')"); }));
    EXPECT_EQ(look("dabacis")->count(db::where("alias", "PARTNER")), 1);
    EXPECT_FALSE(firma.has_table("skl_poh"));
}

TEST_F(ServerTables, SecondCopyIntoAnArchiveNeitherDoublesNorLosesRows) {
    const std::string archive = "F]i'rma.U25";
    server.create_database(archive);
    ASSERT_TRUE(commands.skontroluj_mdf("U"));
    const auto copy = [&] { return commands.sql_tvorinsert("FIRMA.dbo.PDENNIK", archive + ".dbo.PDENNIK"); };
    const char* post = "INSERT INTO pdennik (pdoklad, ma_dat, primkey) VALUES (?, ?, ?)";
    firma.execute(post, {"D1", 1, 1});
    firma.execute(post, {"D2", 2, 2});
    ASSERT_TRUE(copy()) << PrintToString(pc.dialogs.lines);

    firma.execute("DELETE FROM pdennik");
    firma.execute(post, {"D2", 2.5_d, 3});
    ASSERT_TRUE(copy()) << PrintToString(pc.dialogs.lines);

    EXPECT_THAT(lines_of(*look({"pdennik", archive}), "pdoklad, ma_dat"), ElementsAre("D1|1.00", "D2|2.50"));
    EXPECT_FALSE(commands.sql_tvorinsert("FIRMA.dbo.nie", archive + ".dbo.nie"));
    EXPECT_FALSE(commands.sql_tvorinsert("FIRMA.dbo.pdennik", "firma.dbo.PDENNIK"));
    EXPECT_EQ(look("pdennik")->count(), 1);
}

}  // namespace
}  // namespace virmo::suite
