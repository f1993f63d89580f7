/*
 * Moves rows between a company on a database server and a local one by way of backups, and checks
 * what a restore leaves behind when it succeeds, is refused or loses its connection. Both
 * workstations belong to one installation, and `engine_at` gives either of them a fresh engine
 * aimed at the same backup directory, so that one can restore what the other backed up. The main
 * path is to back up, damage the target or arm a server fault, restore, and then compare rows read
 * straight from the server.
 */
#include <gmock/gmock.h>

#include "backup/zalohy.h"
#include "suite/server_rows.h"
#include "suite/sql_engine.h"
#include "support/server_company/server_company.h"

namespace virmo::backup {
namespace {

using namespace testing;
using test::lines_of;

/// A company on the server and a local one, which send each other backups through `D:\ZALOHA`.
struct ServerRestore : Test {
    ServerRestore() {
        company.enter(remote);
        company.database.execute(
            "INSERT INTO partner (partner, nazov) VALUES ('0001', N'Starý'); "
            "INSERT INTO pdennik (pdoklad, ma_dat, primkey) VALUES ('D1', 1, 1); "
            "INSERT INTO pdennik (pdoklad, ma_dat, primkey) VALUES ('D2', 2, 2)");
    }

    static std::unique_ptr<zalohy> engine_at(test::AppWorkstation& pc) {
        auto engine = std::make_unique<zalohy>(pc.runtime);
        engine->cadrzaloha = "D:\\ZALOHA";
        engine->ctypapl = "U";
        engine->lciselnik = engine->lzakkontzal = true;
        return engine;
    }

    // Makes the set that the fault tests restore on the server. Against the fixture's rows it
    // renames partner 0001 and adds 0002, gives D1 two journal rows instead of one, changes D2 and
    // adds D3, so old and restored rows differ by value.
    void back_up_local_changes() {
        local.open("partner").append({{"partner", "0001"}, {"nazov", "Nový"}});
        local.open("partner").append({{"partner", "0002"}, {"nazov", "Druhý"}});
        int number = 0;
        for (const auto& [document, amount] : {std::pair("D1", 10), {"D1", 11}, {"D2", 20}, {"D3", 30}}) {
            local.open("pdennik").append({{"pdoklad", document}, {"ma_dat", amount}, {"primkey", ++number}});
        }
        local.open("stredis").append({{"stredisko", "009"}, {"key", "009_"}});
        ASSERT_TRUE(engine_at(local)->zalohadat());
    }

    std::vector<std::string> journal() {
        return company.lines("SELECT pdoklad, ma_dat FROM pdennik ORDER BY pdoklad, ma_dat");
    }
    std::vector<std::string> partners() {
        return company.lines("SELECT nazov FROM partner ORDER BY partner");
    }

    test::Installation installation;
    test::ServerCompany company{installation};
    test::AppWorkstation remote = installation.workstation();
    test::AppWorkstation local = installation.at_company({.key = "MIESTNA"});
};

TEST_F(ServerRestore, CopiesGoIntoALocalCompanyAndBackWithEqualRows) {
    company.database.execute(
        "INSERT INTO partner (partner, nazov, dlh, poznamka, blok, caszmeny) VALUES (?, ?, ?, ?, ?, ?)",
        {"0002", "Ľubo 'a' [b]]", -99'999'999.99_d, std::string(9000, 'x') + "ž", true,
         DateTime(Date(2025, 3, 1), 8, 5, 9)});
    company.database.execute("INSERT INTO pdph (pdoklad, primkey, f_datum) VALUES ('D1', 1, NULL)");
    // Sorting by the second and third columns keeps the order independent of the first, which is
    // blanked together with the last before the comparison.
    const auto everything = [&] {
        std::map<std::string, std::vector<odbc::Tuple>> tables;
        for (const char* table : {"partner", "pdennik", "pdph", "stredis", "osnova", "typydokl", "dabacis"}) {
            auto& rows = tables[table] =
                company.database.query(fmt::format("SELECT * FROM {} ORDER BY 2, 3", table)).rows;
            for (odbc::Tuple& row : rows) row.front() = row.back() = Value();  // the server's own columns
        }
        return tables;
    };
    const auto before = everything();

    ASSERT_TRUE(engine_at(remote)->zalohadat());
    ASSERT_TRUE(engine_at(local)->obnovadat()) << PrintToString(local.dialogs.texts());
    EXPECT_THAT(lines_of(local.open("stredis"), "key"), ElementsAre("1_", "2_"));
    ASSERT_TRUE(engine_at(local)->zalohadat());
    // Damages three tables in different ways: rows missing, a value changed, a row too many. The
    // restore has to undo all three for the comparison with `before` to hold.
    company.database.execute(
        "DELETE FROM stredis; UPDATE partner SET dlh = 1; INSERT INTO pdennik (primkey) VALUES (9)");
    ASSERT_TRUE(engine_at(remote)->obnovadat()) << PrintToString(remote.dialogs.texts());

    EXPECT_EQ(everything(), before);
    EXPECT_THAT(remote.files.list_files(".", "*.dbf"), IsEmpty());
}

TEST_F(ServerRestore, PayrollThatTheDatabaseHoldsIsInABackupOfAllApplications) {
    const auto of_all_applications = [&] {
        auto engine = engine_at(remote);
        engine->ctypapl = "";
        engine->lciselnik = false;
        return engine;
    };
    // The payroll table is not listed yet; this shows that the table check below, not the empty
    // `ctypapl`, is what brings it into the backup.
    of_all_applications()->vytvorzoznamdbf();
    EXPECT_THAT(lines_of(remote.session["datalist"], "alias"), Not(Contains("M_KMEN")));

    ASSERT_TRUE(suite::sql_prikaz_proc(remote.runtime, remote.oapp.sqlhndl).skontroluj_mdf("M"));
    company.database.execute("INSERT INTO m_kmen (cis_prac, priezvisko) VALUES ('0001', N'Kováč')");
    ASSERT_TRUE(of_all_applications()->zalohadat());
    company.database.execute("DELETE FROM m_kmen");
    ASSERT_TRUE(of_all_applications()->obnovadat()) << PrintToString(remote.dialogs.texts());

    EXPECT_THAT(company.lines("SELECT priezvisko FROM m_kmen"), ElementsAre("Kováč"));
}

TEST_F(ServerRestore, ColumnsWhoseNamesBeginAlikeEachGetTheirOwnValuesBack) {
    // Both names begin with `adresa_fir`, and ten characters are the limit for a field name in a
    // free DBF table. Neither fits in full, so a match on the shortened name alone could not tell
    // them apart.
    company.database.execute(
        "CREATE TABLE partner2 (adresa_firmy_ulica NCHAR(9), adresa_firmy_mesto NCHAR(9))");
    company.database.execute("INSERT INTO partner2 VALUES (N'Dlhá', N'Nitra')");
    remote.open("partner2").copy_to("D:\\partner2");
    company.database.execute("DELETE FROM partner2");

    suite::insert_rows(company.database, "partner2", *remote.session.open_private("D:\\partner2"));

    EXPECT_THAT(company.lines("SELECT * FROM partner2"), ElementsAre("Dlhá|Nitra"));
}

TEST_F(ServerRestore, TableWhoseRowsDoNotAllArriveKeepsItsOldOnes) {
    NEEDS_SIMULATED_SERVER();
    back_up_local_changes();
    company.server.refuse("INSERT INTO [PDENNIK]", 2);
    // The tables are restored one by one: the journal keeps its old rows, while `partner` already
    // has the new ones although the result is false.
    EXPECT_FALSE(engine_at(remote)->obnovadat());
    EXPECT_THAT(journal(), ElementsAre("D1|1.00", "D2|2.00"));
    EXPECT_THAT(partners(), ElementsAre("Nový", "Druhý"));

    company.server.clear_faults();
    company.server.drop_connection_at("INSERT INTO [PDENNIK]", 2);
    EXPECT_FALSE(engine_at(remote)->obnovadat());
    EXPECT_THAT(journal(), ElementsAre("D1|1.00", "D2|2.00"));
    EXPECT_THAT(remote.files.list_files(".", "*.dbf"), IsEmpty());
}

TEST_F(ServerRestore, MergeGoesOnPastWhatTheServerRefusesAndThenFails) {
    NEEDS_SIMULATED_SERVER();
    back_up_local_changes();
    const auto merge = engine_at(remote);
    merge->limport = merge->llenaktual = true;
    // The text occurs in the insert of D1's second row, amount 11. The merge stands or falls by
    // document: D1 keeps its old 1.00 and does not gain the 10.00 either, while D2 becomes 20.00
    // and D3 is added.
    company.server.refuse(" 11.00");

    EXPECT_FALSE(merge->obnovadat());

    EXPECT_THAT(journal(), ElementsAre("D1|1.00", "D2|20.00", "D3|30.00"));
    EXPECT_THAT(partners(), ElementsAre("Nový", "Druhý"));
    EXPECT_THAT(company.lines("SELECT key_ FROM stredis"), Contains("009_"));
    EXPECT_THAT(remote.dialogs.texts(),
                ElementsAre(AllOf(HasSubstr("PDENNIK"), HasSubstr("D1: Connectivity error"))));

    company.server.clear_faults();
    EXPECT_TRUE(merge->obnovadat());
    EXPECT_THAT(journal(), ElementsAre("D1|10.00", "D1|11.00", "D2|20.00", "D3|30.00"));
}

TEST_F(ServerRestore, AppendAddsAllRowsOrNone) {
    NEEDS_SIMULATED_SERVER();
    back_up_local_changes();
    company.database.execute("DELETE FROM pdennik");
    const auto engine = engine_at(remote);

    // The amount 30 belongs to the last of the four rows, so an empty journal shows that the three
    // before it did not stay.
    company.server.refuse(" 30.00");
    EXPECT_THROW(engine->table_append("pdennik"), odbc::ServerError);
    EXPECT_THAT(journal(), IsEmpty());

    company.server.clear_faults();
    engine->table_append("pdennik");
    EXPECT_THAT(journal(), SizeIs(4));
}

TEST_F(ServerRestore, OnlyWhatWasFetchedNowIsRestored) {
    local.open("partner").append({{"partner", "0007"}, {"nazov", "Miestny"}});
    // The failing pass has to come first: it expects the local partner still in place, and the
    // successful pass replaces that partner for good.
    for (const bool fails : {true, false}) {
        const auto engine = engine_at(local);
        const odbc::Login login = company.server.login();
        std::tie(engine->sql_server, engine->sql_user, engine->sql_password) =
            std::tie(login.server, login.user, login.password);
        engine->sql_data = "FIRMA";
        engine->lsql = true;
        local.files.make_directory(engine->cadrrozpak);
        // Plants a leftover in the unpacking directory: no row meets the condition, so it is an
        // empty `stredis`. If the restore took it, the count checked below would drop from 2 to 0.
        local.open("stredis").copy_to(engine->cadrrozpak + "\\stredis", db::where("stredisko", "nie"));
        engine->host.sql_tmpimp = [&] {
            // The copy is complete before the failure, so the restore cannot go by the files it
            // finds; the failed fetch itself has to stop it.
            remote.open("partner").copy_to(engine->cadrrozpak + "\\partner");
            if (fails) fail(Errc::connection, "The link broke");
        };

        EXPECT_EQ(engine->obnovadat(), !fails);

        EXPECT_THAT(lines_of(local.open("partner"), "nazov"), ElementsAre(fails ? "Miestny" : "Starý"));
        EXPECT_EQ(local.open("stredis").count(), 2);
    }
}

}  // namespace
}  // namespace virmo::backup
