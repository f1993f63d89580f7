/*
 * Checks the engine's traffic with the SQL server in both directions: tables copied to DBF files
 * and packed, backups made by the server, a fetch through the host's hook, and tables sent into
 * the database. The fixture enters the company first and then hands the engine the login and the
 * application's connection handle. Where the engine connects by itself, the tests also check that
 * the extra connection is closed and that the application's handle is as it was.
 */
#include <gmock/gmock.h>

#include "backup/zalohy.h"
#include "suite/sql_engine.h"
#include "support/process.h"
#include "support/server_company/server_company.h"

namespace virmo::backup {
namespace {

using namespace testing;
using test::lines_of;

struct SqlTransport : Test {
    SqlTransport() {
        company.enter(pc);
        const odbc::Login login = company.server.login();
        engine.sql_server = login.server;
        engine.sql_user = login.user;
        engine.sql_password = login.password;
        engine.sql_data = "FIRMA";
        engine.sql_handle = pc.oapp.sqlhndl;
        engine.cadrzaloha = "D:\\ZALOHA";
        engine.lzakkontzal = true;
    }

    std::size_t open_connections() { return pc.runtime.service<odbc::Connections>().size(); }

    test::Installation installation;
    test::ServerCompany company{installation};
    test::AppWorkstation pc = installation.workstation();
    zalohy engine{pc.runtime};
};

TEST_F(SqlTransport, CopiesHoldAllRowsAsTheyAreNowWhateverCursorIsOpen) {
    company.database.execute(
        "DELETE FROM stredis; INSERT INTO stredis (stredisko, key_) VALUES ('001', '001_')");
    // Leaves a cursor of the same name open with no rows: a backup that copied whatever is open
    // would write an empty table.
    frame::opendbf(pc.runtime, "stredis", {.query = "SELECT TOP 0 * FROM stredis"});
    engine.lzrusnull = true;

    for (const char* code : {"002", "003"}) {
        // `key_` stays null here; with `lzrusnull` set the copy shows an empty value, in a column
        // called `key`.
        company.database.execute("INSERT INTO stredis (stredisko) VALUES (?)", {code});
        ASSERT_TRUE(engine.zalohadat()) << PrintToString(pc.dialogs.texts());
    }

    const auto copy = pc.session.open_private("D:\\ZALOHA\\STREDIS");
    EXPECT_THAT(lines_of(*copy, "stredisko, key"), ElementsAre("001|001_", "002|", "003|"));
    EXPECT_FALSE(copy->has("f_timestam"));
}

// The clean-up changes each copy once it is made, so the packer takes it only when its table's turn is over:
// in the order of the tables, and as it is then.
TEST_F(SqlTransport, APackedRunPacksEachCopyAsItIsCleaned) {
    std::vector<std::string> copied;
    engine.host.after_table_export = [&](const std::string& alias) { copied.push_back(alias + ".DBF"); };
    engine.lzrusnull = engine.lcipak = true;
    engine.cmenocab = "firma";

    ASSERT_TRUE(engine.zalohadat()) << PrintToString(pc.dialogs.texts());

    const std::string set = installation.drives / "d/ZALOHA/firma_1.cab";
    test::output_of({"cabextract", "-d", installation.drives / "d/out", set});
    EXPECT_TRUE(test::read_tree(installation.drives / "d/out") ==
                test::read_tree(pc.files.native(engine.cadrzdroj)));
    const std::string listing = test::output_of({"cabextract", "-l", set});
    std::vector<std::size_t> places;
    for (const std::string& copy : copied) {
        // The position in the listing stands for the place in the archive, so rising positions
        // mean that files follow the order of export. The size check below keeps an empty list
        // from passing as sorted.
        if (text::contains(listing, copy)) places.push_back(listing.find(copy));
    }
    EXPECT_THAT(places, SizeIs(Gt(2)));
    EXPECT_TRUE(std::ranges::is_sorted(places)) << listing;
}

TEST_F(SqlTransport, ServerBackupUsesTheApplicationsConnectionOrOneOfItsOwn) {
    NEEDS_SIMULATED_SERVER();
    company.server.create_database("INA");
    engine.sql_data = " INA ";
    engine.lsqlbackup = true;

    // The first run uses the application's connection and so backs up FIRMA, whatever `sql_data`
    // says. With handle 0 the engine logs in itself and takes INA, without the surrounding spaces.
    // The last two runs fail at the backup command and at the login, each with its own message.
    EXPECT_TRUE(engine.zalohadat());
    pc.oapp.sqlhndl = 0;
    EXPECT_TRUE(engine.zalohadat());
    company.server.refuse("sqlzaloha");
    EXPECT_FALSE(engine.zalohadat());
    engine.sql_password = "zlé";
    EXPECT_FALSE(engine.zalohadat());

    EXPECT_THAT(company.server.backups(), ElementsAre("D:\\ZALOHA\tFIRMA", "D:\\ZALOHA\tINA"));
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre("Nepodarilo sa uskutočniť zálohovanie...",
                                                "Nepodarilo sa pripojiť na SQL server..."));
    EXPECT_EQ(pc.oapp.sqlhndl, 0);
    EXPECT_EQ(open_connections(), 2U);
}

TEST_F(SqlTransport, FetchLendsTheHostItsOwnConnectionAndGivesTheApplicationsBack) {
    const int own = pc.oapp.sqlhndl;
    for (const bool fails : {false, true}) {
        // Runs inside `vyberzsql`, while the application's handle is replaced by the engine's own.
        // Asking for the columns of a missing table makes the hook fail, and the handle has to
        // come back on that path too.
        engine.host.sql_tmpimp = [&] {
            EXPECT_NE(engine.sql_handle, own);
            EXPECT_EQ(pc.oapp.sqlhndl, engine.sql_handle);
            suite::sql_connection(pc.runtime, engine.sql_handle).columns(fails ? "nie" : "partner");
        };
        EXPECT_EQ(engine.vyberzsql(), !fails);
        EXPECT_EQ(pc.oapp.sqlhndl, own);
        EXPECT_EQ(open_connections(), 2U);
    }
}

TEST_F(SqlTransport, LocalTableArrivesWithItsTypesAndWithoutDatesThatTheServerLacks) {
    // The bracket, the quote and the comment sign would break any statement that did not quote the
    // name as an identifier.
    const std::string table = "a]'; DROP TABLE partner --";
    db::Cursor& local = pc.session.create_cursor(
        "zdroj", db::parse_fields("key C(5), n N(8,2), y Y, b B(2), d D, t T, m M, v V(9), w W, l L, i I"));
    local.append({{"key", "Ľubo"},
                  {"n", -12.5_d},
                  {"y", 0.0001_d},
                  {"b", 0.25_d},
                  {"d", Date(1899, 3, 1)},
                  {"t", DateTime(Date(1900, 1, 1), 8)},
                  {"m", "žĺtok"},
                  {"v", "123"},
                  {"w", Bytes{"\xFF"}},
                  {"l", true},
                  {"i", 7}});

    // The first pass creates the table, the second finds it there and the third asks for a new
    // one. Each must end with exactly one row, so rows are replaced, not added. The date in 1899
    // arrives as null, while 1900-01-01 08:00 is kept.
    for (const bool anew : {false, false, true}) {
        ASSERT_TRUE(engine.sql_tmpsql("zdroj", table, anew)) << PrintToString(pc.dialogs.lines);
        EXPECT_THAT(
            company.database.query("SELECT * FROM " + odbc::identifier(table)).rows,
            ElementsAre(odbc::Tuple{"Ľubo ", -12.5_d, 0.0001_d, 0.25_d, Value(),
                                    DateTime(Date(1900, 1, 1), 8), "žĺtok", "123", Bytes{"\xFF"}, true, 7}));
    }
    EXPECT_THAT(pc.dialogs.notices, IsSupersetOf({"zdroj - 100%", "zdroj - OK"}));
    EXPECT_EQ(company.database.columns(table)[2].type, odbc::SqlType::money);

    EXPECT_FALSE(engine.sql_tmpsql("zdroj", "partner"));
    // An empty source is still a valid one: sending it succeeds and clears the target.
    local.erase_all();
    EXPECT_TRUE(engine.sql_tmpsql("zdroj", table));
    EXPECT_THAT(company.lines("SELECT i FROM " + odbc::identifier(table)), IsEmpty());
}

TEST_F(SqlTransport, ServerTablesAreCopiedOverTheirCommonColumns) {
    company.database.execute(
        "CREATE TABLE nove (ID_RIADOK INTEGER, f_timestamp ROWVERSION, PARTNER CHAR(4), nazov CHAR(9), iny "
        "BIT); "
        "INSERT INTO nove (id_riadok, partner, nazov) VALUES (77, '0001', N'Mráz')");

    EXPECT_TRUE(engine.sql_tvor_prikaz("nove", "FIRMA.dbo.partner"));
    EXPECT_FALSE(engine.sql_tvor_prikaz("nove", "nie"));

    // Column names match whatever their case, and `iny` is left out because `partner` lacks it.
    // The row number is 1 and not the 77 of the source, since the target numbers its own rows.
    EXPECT_THAT(company.lines("SELECT id_riadok, partner, nazov FROM partner"), ElementsAre("1|0001|Mráz"));
}

}  // namespace
}  // namespace virmo::backup
