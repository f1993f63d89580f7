/*
 * Opens tables by name while the company's data lies on an SQL server. A name that the server
 * knows becomes a cursor filled by a query, and other names lead to local files. The tests watch
 * when such a cursor is fetched again, which ordering is added to its query, and how refused
 * queries and lost connections differ. Two further parts cover connecting with a wrong password
 * and replacing nulls by blanks in local tables.
 */
#include <gmock/gmock.h>

#include "frame/sql_helpers.h"
#include "suite/sql_engine.h"
#include "support/errors.h"
#include "support/server_company/server_company.h"

namespace virmo::frame {
namespace {

using namespace testing;
using test::lines_of;

struct ServerRoad : Test {
    ServerRoad() {
        company.enter(pc);
        // Inserted in descending order, so that rows in ascending order prove that a sort took
        // place.
        for (const char* code : {"0002", "0001"}) {
            company.database.execute("INSERT INTO partner (partner) VALUES (?)", {code});
            company.database.execute("INSERT INTO hist_dokl (kluc) VALUES (?)", {code});
        }
    }

    /// The first field of the rows that the opener gives.
    std::vector<std::string> opened(const std::string& table, const std::string& field,
                                    std::optional<Value> key = {}) {
        // Without a key the options stay at their defaults and the whole table is asked for. With
        // one, the value goes along as a parameter and is not put into the query text.
        OpenOptions options;
        if (key)
            options = {.query = fmt::format("SELECT * FROM {} WHERE {} = ?", table, field),
                       .parameters = {*key}};
        return lines_of(require_dbf(pc.runtime, table, options), field);
    }
    void make_file(const std::string& name) { pc.session.create_table(name, db::parse_fields("miestny L")); }

    test::Installation installation;
    test::ServerCompany company{installation};
    test::AppWorkstation pc = installation.workstation();
};

TEST_F(ServerRoad, TableComesInTheCataloguesOrderAndOtherNamesStayFiles) {
    // A local file has the same name as a server table but only the field miestny, so reading the
    // field partner below succeeds only if the server's table was chosen.
    make_file("partner");
    make_file("vlastna");

    EXPECT_THAT(opened("PARTNER ", "partner"), ElementsAre("0001", "0002"));
    EXPECT_EQ(pc.session.current_alias(), "partner");
    EXPECT_EQ(opendbf(pc.runtime, "vlastna")->kind(), db::CursorKind::table);
    // The whole text is taken as a table name; it matches neither a server table nor a file, so
    // nothing is opened.
    EXPECT_EQ(opendbf(pc.runtime, "x'; DROP TABLE partner --"), nullptr);
    // One notice for several openings: only the fetch from the server shows it, and it is taken
    // down afterwards.
    EXPECT_THAT(pc.dialogs.notices, ElementsAre("Načítanie údajov..."));
    EXPECT_FALSE(pc.dialogs.notice_showing);
    EXPECT_EQ(pc.session.evaluate("dat_1.partner.select_fetch"), Value(false));
}

TEST_F(ServerRoad, CursorIsFetchedAnewOnlyForAnotherRequest) {
    EXPECT_THAT(opened("hist_dokl", "kluc", "0001"), ElementsAre("0001"));
    EXPECT_THAT(opened("hist_dokl", "kluc", "0002"), ElementsAre("0002"));
    // hist_dokl comes back in the order of insertion, unlike partner, which is sorted.
    EXPECT_THAT(opened("hist_dokl", "kluc"), ElementsAre("0002", "0001"));

    company.database.execute("DELETE FROM hist_dokl WHERE kluc = '0002'");
    // The row deleted on the server is still listed, which shows that no fetch took place. Closing
    // the cursor forces one, and the row is gone.
    EXPECT_THAT(opened("hist_dokl", "kluc", "0001"), ElementsAre("0002", "0001"));
    pc.session.close("hist_dokl");
    EXPECT_THAT(opened("hist_dokl", "kluc"), ElementsAre("0001"));
}

TEST_F(ServerRoad, OwnOrderAndEmptyRequestsTakeNoOrderingOfTheCatalogue) {
    NEEDS_SIMULATED_SERVER();
    struct Request {
        const char* query;
        const char* sent;
        std::vector<std::string> rows;
    };
    // The log shows the parameter after two dashes, here 0. A query with its own ORDER BY and one
    // with top 0 are sent unchanged; the last one gets ORDER BY [partner] appended.
    const Request requests[] = {{"SELECT * FROM partner WHERE partner > ? ORDER BY partner DESC",
                                 "SELECT * FROM partner WHERE partner > ? ORDER BY partner DESC -- 0",
                                 {"0002", "0001"}},
                                {"select top 0 * from partner WHERE partner > ?",
                                 "select top 0 * from partner WHERE partner > ? -- 0",
                                 {}},
                                {"SELECT * FROM partner WHERE partner > ?",
                                 "SELECT * FROM partner WHERE partner > ? ORDER BY [partner] -- 0",
                                 {"0001", "0002"}}};
    for (const Request& request : requests) {
        company.server.statements();
        const db::Cursor& partner =
            require_dbf(pc.runtime, "partner", {.query = request.query, .parameters = {"0"}});

        EXPECT_THAT(company.server.statements(), Contains(request.sent)) << request.query;
        EXPECT_EQ(lines_of(partner, "partner"), request.rows) << request.query;
    }
}

TEST_F(ServerRoad, CursorOfAnEndedDataSessionIsFetchedAgainByTheNextOfTheSameNumber) {
    const OpenOptions one{.query = "SELECT * FROM partner WHERE partner = ?", .parameters = {"0001"}};
    for (const char* name : {"Prvý", "Druhý"}) {
        // The name changes in each round, so a cursor left from the first round would be noticed
        // by its old value Prvý.
        company.database.execute("UPDATE partner SET nazov = ? WHERE partner = '0001'", {name});
        runtime::PrivateSession of_a_form(pc.runtime);
        // Declared after the private session, so it is destroyed first and the session is no
        // longer current when it ends.
        const runtime::SessionGuard current(pc.runtime, of_a_form);
        // Both rounds get number 2, as the first session has ended by then. Anything remembered
        // under the number alone would be mistaken for the new session's.
        ASSERT_EQ(of_a_form.number(), 2);

        EXPECT_THAT(lines_of(require_dbf(pc.runtime, "partner", one), "nazov"), ElementsAre(name));
        EXPECT_EQ(pc.session.evaluate("dat_2.partner.SelectCmd"),
                  Value("SELECT * FROM partner WHERE partner = ? ORDER BY [partner]"));
    }
    // The cursors belonged to the private sessions; the main one never had partner open.
    EXPECT_EQ(pc.session.find("partner"), nullptr);
}

TEST_F(ServerRoad, AnotherConnectionGetsNoCursorOfTheOldOne) {
    opened("partner", "partner");
    company.server.create_database("INA").execute(
        "CREATE TABLE partner (partner NCHAR(4)); INSERT INTO partner VALUES ('iná')");
    const odbc::Login login = company.server.login();
    const int own = pc.oapp.sqlhndl;

    // From here on tables are sought through the handle in this variable, while the application's
    // own handle stays as it was. The cursor of partner that is still open belongs to the old
    // connection and may not be reused.
    pc.variables.set("nsqlhandle", sql_pripoj(pc.runtime, login.server, "INA", login.user, login.password));

    EXPECT_THAT(opened("partner", "partner"), ElementsAre("iná"));
    EXPECT_EQ(pc.oapp.sqlhndl, own);
}

TEST_F(ServerRoad, UnbufferedCursorWritesAtOnce) {
    // No commit follows, so finding the name on the server shows that the assignment itself wrote
    // it. The cursor stands on its first row, 0001.
    pc.open("partner").set("nazov", "Šťastný");
    EXPECT_THAT(company.lines("SELECT nazov FROM partner ORDER BY partner"), ElementsAre("Šťastný", ""));
}

TEST_F(ServerRoad, RefusedQueryFallsBackToAFileAndARefusedReopeningSaysSo) {
    NEEDS_SIMULATED_SERVER();
    // Opened once with success and then closed, so that the later attempt counts as a reopening.
    // That failure brings a message box, whereas doklady, refused at its first opening, leaves
    // only a line of text.
    opened("osnova", "ucet");
    pc.session.close("osnova");
    make_file("partner");
    company.server.refuse("select * from");

    // The query is refused, but a local file exists and is opened instead.
    EXPECT_EQ(opendbf(pc.runtime, "partner")->kind(), db::CursorKind::table);
    EXPECT_EQ(opendbf(pc.runtime, "doklady"), nullptr);
    EXPECT_EQ(opendbf(pc.runtime, "osnova"), nullptr);

    EXPECT_THAT(pc.dialogs.lines, ElementsAre("nenasiel som tabulku doklady"));
    EXPECT_THAT(pc.dialogs.texts(),
                ElementsAre("Chyba pri otvoreni tabulky - osnova\rprogram bude ukončený ..."));
}

TEST_F(ServerRoad, LostConnectionNeverOpensAStaleFileInPlaceOfTheTable) {
    NEEDS_SIMULATED_SERVER();
    make_file("partner");
    make_file("vlastna");
    company.server.drop_connection_in_fetch("from [partner]");

    // The second attempt starts with the connection already lost. It has to fail with the same
    // error and must not settle for the local partner file, whose contents may be out of date.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FAILS(require_dbf(pc.runtime, "partner"), Errc::connection, "08S01");
    }
    // A name that exists only as a file still opens without the connection.
    EXPECT_NE(opendbf(pc.runtime, "vlastna"), nullptr);
}

TEST_F(ServerRoad, CodeWidthsAreTheServers) {
    company.database.execute("DROP TABLE partner; CREATE TABLE partner (partner CHAR(6))");
    // An arbitrary width that entering the company is expected to leave alone, while the one for
    // partner is taken from the server's column.
    pc.oapp.npmkluc = 17;

    pc.enter();

    EXPECT_EQ(pc.oapp.npmpartner, 6);
    EXPECT_EQ(pc.oapp.npmkluc, 17);
}

TEST_F(ServerRoad, FailedConnectionIsReportedWithoutThePassword) {
    EXPECT_EQ(sql_pripoj(pc.runtime, company.server.login().server, "FIRMA", "virmo", "zlé-heslo"), -1);

    EXPECT_THAT(pc.dialogs.messages, ElementsAre(host::Message{"Chyba pripojenia na vzdialený SQL server...",
                                                               16, "SQL pripojenie"}));
    // The server's own explanation is passed on. The password contains heslo, so the absence of
    // that word shows that it was not repeated.
    EXPECT_THAT(pc.dialogs.lines, ElementsAre(AllOf(HasSubstr("Login failed"), Not(HasSubstr("heslo")))));
}

TEST(Zrusnull, BlanksNullsEverywhereAndRestructuresOnlyTheExportCopy) {
    const test::Drives drives;
    test::Workstation pc(drives);
    for (const char* name : {"kopia", "ina"}) {
        const auto table = pc.session.create_table(
            name,
            db::parse_fields(
                "key_ C(10) NULL, n N(5,1) NULL, l L NULL, d D NULL, t T NULL, y Y NULL, f_timestam Q(8)"));
        // Six nulls for the nullable fields; f_timestam, the seventh, does not accept null and is
        // left out.
        table->append_values(std::vector<Value>(6));
        table->append(
            {{"key_", "123456789_"}, {"d", Date(1900, 1, 2)}, {"t", DateTime(Date(1900, 1, 1), 10, 30)}});
    }

    // Opened exclusively, as changing the structure of a table requires.
    db::Cursor& copy = pc.session.open("kopia", db::Sharing::exclusive, "expsub");
    util_zrusnull(copy);
    // The new field key takes the first eight characters of key_. The day 1900-01-01 counts as
    // empty even with a time of 10:30, while 1900-01-02 is kept.
    EXPECT_THAT(lines_of(copy, "key, key_, d, t"), ElementsAre("|||", "12345678|123456789_|1900-01-02|"));
    EXPECT_FALSE(copy.has("f_timestam"));
    pc.session.close("expsub");

    // Called with the runtime, it blanks nulls in the other table but keeps its structure:
    // f_timestam stays and no key is added. The currency field y keeps its null.
    util_zrusnull(pc.runtime);
    const db::Row other = pc.session["ina"].fetch(1);
    for (const char* field : {"key_", "n", "l", "d", "t"}) EXPECT_FALSE(other.is_null(field)) << field;
    EXPECT_TRUE(other.is_null("y"));
    EXPECT_TRUE(other.has("f_timestam") && !other.has("key"));
}

}  // namespace
}  // namespace virmo::frame
