/*
 * Exercises the installer in its different uses: a new company, an upgrade, a structure check, an
 * archive and a database on a server. Most directory tests change the fixture company through
 * table(), run instaluj and then compare rows, widths or whole files with what was there before.
 * Flags such as lkonstru, lkonstruarc and cktoreapl choose the kind of work and are set before the
 * call. The server tests use instalsql instead, and also check that no connection is left over.
 */
#include <csignal>

#include "companydata/company_fixture.h"
#include "companydata/o_instalaciafirmy.h"
#include "platform/db/variable_file.h"
#include "platform/odbc/connections.h"
#include "support/process.h"
#include "support/server_company/server_company.h"

namespace virmo::companydata {
namespace {

using db::FieldType;
using testing::HasSubstr;

class Installer : public AtCompany {
protected:
    // Each upgrade gets a new installer, so nothing kept in the object carries over from one run
    // to the next.
    bool upgrade() { return o_instalaciafirmy(pc.runtime).instaluj(company); }
    std::map<std::string, std::string> company_files() { return test::read_tree(installation / "FIRMA"); }
};

TEST_F(Installer, FreshInstallGivesAWorkingCompanyOfEitherKind) {
    // The mark saved in the company is the length of this file: five characters here give a
    // vmtabsize of 5. The fallback of 0 makes a missing mark fail the check.
    pc.files.write("C:\\VIRMO\\vmtabini.app", "12345");
    o_instalaciafirmy installer(pc.runtime);
    installer.ljedno = true;
    ASSERT_TRUE(installer.instaluj("C:\\VIRMO\\SZCO"));

    // The relative SZCO paths below depend on the install returning to this directory.
    EXPECT_EQ(pc.files.current_directory(), "C:\\VIRMO");
    EXPECT_TRUE(pc.session.can_find("SZCO\\jdennik"));
    EXPECT_FALSE(pc.session.can_find("SZCO\\pdennik"));
    EXPECT_TRUE(pc.files.is_file("SZCO\\ucty.irt"));
    EXPECT_EQ(db::saved_or(db::load_variables(pc.files, "SZCO\\vmtabid.mem"), "vmtabsize", 0), 5);
    EXPECT_THAT(
        lines_of(*table("typydokl", "SZCO"), "key,parent,typobratu,pop_obratu,ucet"),
        testing::IsSupersetOf({"PK_|0_|PK|Pokladničný doklad|211", "IDMZ_|ID_|IDMZ|Mzdové náklady|"}));
}

TEST_F(Installer, UpgradeKeepsEveryRowWideCodeAndNumberSeries) {
    // The changed widths must survive and also reach columns in other tables that hold the same
    // codes: ucet of 9 gives suv_ucet of 9 in pdennik, and skl_cislo of 13 gives 13 in skl_poh. A
    // narrower width is kept too, as stredisko shows with 2.
    table("osnova")->change_field({"ucet", FieldType::character, 9});
    table("stredis")->change_field({"stredisko", FieldType::character, 2});
    table("druh_skl")->change_field({"skl_cislo", FieldType::character, 13});
    table("pdennik")->change_field({"nazov", FieldType::character, 200});
    table("pdennik")->set("nazov", std::string(200, 'z'));
    table("pdennik")->erase();
    table("partner")->append({{"partner", "0001"}, {"poznamka", "dlhá poznámka"}});
    table("sklady")->append({{"sklad", "01"}});
    // Warehouse 01 gets the column stav01, while the code XXX must not lead to a column stavxxx.
    table("sklady")->append({{"sklad", "XXX"}});
    table("v_garant")->append({{"id_garant", "G"}, {"pausaly", 4}, {"lpridary", true}});
    table("dabacis")->set_all({{"dokpdoklad", "000123"}, {"pospkey", "9"}}, db::where("alias", "DRUH_SKL"));
    // The snapshot comes after the whole setup, so it covers the filled 200 character nazov and
    // the changed counters in dabacis.
    const auto before = all_rows();

    ASSERT_TRUE(upgrade());

    EXPECT_EQ(all_rows(), before);
    EXPECT_EQ(width_of("pdennik", "suv_ucet"), 9);
    EXPECT_EQ(width_of("skl_poh", "skl_cislo"), 13);
    EXPECT_EQ(width_of("stredis", "stredisko"), 2);
    EXPECT_TRUE(table("v_garkat")->has("paus4_g") && table("v_garkat")->has("rych2_g"));
    const auto cards = table("druh_skl");
    EXPECT_EQ(cards->container()->caption("druh_skl", "stav01"), "Stav - 01");
    EXPECT_FALSE(cards->has("stavxxx"));
    EXPECT_EQ(pc.files.current_directory(), company);
}

TEST_F(Installer, DeletedWarehousesAndGuaranteesGetColumnsOnlyWhereTheSessionShowsThem) {
    const auto append = [&](const char* name, const db::Values& values, bool deleted) {
        const auto rows = table(name);
        rows->append(values);
        // This deletes the row just appended, on which the cursor still stands.
        if (deleted) rows->erase();
    };
    append("sklady", {{"sklad", "01"}}, false);
    append("sklady", {{"sklad", "02"}}, true);
    append("v_garant", {{"id_garant", "G"}, {"pausaly", 1}}, false);
    append("v_garant", {{"id_garant", "Z"}, {"pausaly", 1}}, true);
    // The names come back in the order of this list, whatever the column order in the tables, so
    // the results can be compared as sequences. Each table is opened again to see its structure
    // after the upgrade.
    const auto added = [&] {
        std::vector<std::string> names;
        for (const auto& [name, column] : {std::pair{"druh_skl", "stav01"},
                                           {"druh_skl", "stav02"},
                                           {"v_garkat", "cenag"},
                                           {"v_garkat", "cenaz"}}) {
            if (table(name)->has(column)) names.emplace_back(column);
        }
        return names;
    };

    // The first half depends on the session hiding deleted rows from the start, so this is
    // asserted before the upgrade. Warehouse 02 and guarantee Z are then left without columns.
    ASSERT_TRUE(pc.session.hide_deleted);
    ASSERT_TRUE(upgrade());
    EXPECT_THAT(added(), ElementsAre("stav01", "cenag"));

    // With deleted rows visible the same data also gives stav02 and cenaz, added to the columns
    // from the first upgrade.
    pc.session.hide_deleted = false;
    ASSERT_TRUE(upgrade());
    EXPECT_THAT(added(), ElementsAre("stav01", "stav02", "cenag", "cenaz"));
}

TEST_F(Installer, UpgradeRepairsDuplicatesAndALostContainer) {
    {
        const auto documents = table("doklady");
        // The tags go first so that no unique key stops the two rows with the same OF1. The check
        // shows deleted rows as well, so the single line left means that both the erased row and
        // the later duplicate are gone, and the first live one was kept.
        documents->drop_all_tags();
        documents->erase();
        documents->append({{"pdoklad", "OF1"}, {"doklad", "prvý živý"}});
        documents->append({{"pdoklad", "OF1"}, {"doklad", "druhý"}});
        // With primkey gone the upgrade has to add the column and number the rows again, 311 as 1
        // and 602 as 2.
        table("pdennik")->drop_field("primkey");
    }
    pc.files.remove("ucty.dbc");

    ASSERT_TRUE(upgrade());

    EXPECT_THAT(lines_of(*table("doklady"), "doklad", db::with_deleted()), ElementsAre("prvý živý"));
    EXPECT_THAT(lines_of(*table("pdennik"), "ucet,primkey"), ElementsAre("311|1", "602|2"));
}

TEST_F(Installer, RefusedUpgradeLeavesTheCompanyAsItWas) {
    // The whole directory is read before and after, so a stray or changed file counts as a failure
    // and not just a changed row. Comparing with == makes a failure print the reason instead of
    // the file contents.
    const auto expect_refusal = [&](const char* reason) {
        const auto before = company_files();
        EXPECT_FALSE(upgrade());
        EXPECT_THAT(pc.dialogs.texts().back(), HasSubstr(reason));
        EXPECT_TRUE(company_files() == before) << reason;
    };
    {
        // The block ends the colleague's session before the next case, so that each refusal has a
        // single cause. The damaged table comes last because it is not restored.
        auto colleague = installation.at_company();
        colleague.open("m_kmen");
        expect_refusal("iní používatelia");
    }
    {
        const auto other_upgrade = pc.files.open("C:\\VIRMO\\insttempp\\.lock", host::Access::ensure);
        ASSERT_TRUE(other_upgrade->try_lock({}, host::LockMode::exclusive));
        expect_refusal("iná inovácia");
    }
    pc.files.open("pdennik.dbf", host::Access::update)->truncate(100);
    expect_refusal("PDENNIK.dbf je porušená");
}

TEST_F(Installer, UpgradeKilledWhileReplacingIsCompletedByTheNext) {
    table("partner")->append({{"partner", "0001"}, {"poznamka", "poznámka"}});
    const auto before = all_rows();
    const std::string own = installation / "FIRMA/";

    // The upgrade is killed at its first, second and seventieth replacing rename. The child is a
    // separate process, so the kill and the on_change hook do not touch this one.
    for (const int renames : {1, 2, 70}) {
        test::Child doomed([&, left = renames]() mutable {
            pc.disk.on_change = [&](std::string_view change, const std::string& path) {
                // Renames outside the company directory, or on paths with INOVACIA.TMP, are not
                // counted. The short circuit below lowers left just for those that count.
                const bool replaces =
                    change == "rename" && path.starts_with(own) && !text::contains(path, "INOVACIA.TMP");
                if (replaces && --left == 0) std::raise(SIGKILL);
            };
            upgrade();
        });
        ASSERT_EQ(doomed.wait(), 128 + SIGKILL);
        // At the first rename the company can still be opened; from the second on it is half
        // replaced, and opening has to fail until an upgrade completes it.
        EXPECT_EQ(attempt([&] { table("doklady"); }), renames == 1);

        ASSERT_TRUE(upgrade());
        EXPECT_EQ(all_rows(), before);
        // No working directory may stay behind in the company.
        EXPECT_THAT(pc.files.list_directories(company), IsEmpty());
    }
}

TEST_F(Installer, StructureCheckAddsWhatIsMissingInPlace) {
    const std::vector<db::Tag> tags = table("zakazka")->tags();
    pc.session.remove_table("zakazka");
    table("pdennik")->drop_field("fauhr");
    // The value fills all 15 digits. The check has to add two decimals without taking places from
    // the whole part, so it reads 999999999999999.00 afterwards.
    table("pdennik")->change_field({"ma_dat", FieldType::numeric, 15});
    // A column unknown to the standard structure has to stay.
    table("pdennik")->add_field({"vlastne", FieldType::logical});
    table("pdennik")->set("ma_dat", 999'999'999'999'999);
    for (const char* pattern : {"h_*.*", "hnim.*"}) {
        for (const host::DirectoryEntry& file : pc.files.list_files(company, pattern))
            pc.files.remove(file.path);
    }

    o_instalaciafirmy installer(pc.runtime);
    installer.lkonstru = true;
    ASSERT_TRUE(installer.instaluj(company));

    EXPECT_THAT(lines_of(*table("pdennik"), "ma_dat,fauhr,vlastne"),
                ElementsAre("999999999999999.00||.F.", "0.00||.F."));
    EXPECT_EQ(table("zakazka")->tags(), tags);
    EXPECT_TRUE(text::equal_ignoring_case(table("h_im")->container()->name(), "hnim"));
    EXPECT_THAT(table("h_doklady")->tags(), testing::Not(IsEmpty()));
}

TEST_F(Installer, ArchiveStructureCheckKeepsToTheArchivedModules) {
    const std::string archive = "C:\\VIRMO\\FIRMA\\ARCHIV\\UCT2412";
    o_instalaciafirmy copy(pc.runtime);
    copy.cktoreapl = "U";
    ASSERT_TRUE(copy.instaluj(archive, true, true));
    table("pdennik", archive)->drop_field("fauhr");
    table("dabacis", archive)
        ->set_all({{"dokpdoklad", "000123"}, {"pospkey", "9"}}, db::where("alias", "PDENNIK"));
    const auto numbering = lines_of(*table("dabacis", archive), "", db::with_deleted());

    // The in-place pass comes first and finds fauhr missing; the second pass goes over the
    // structure that it restored. Both must leave the numbering in dabacis alone and must not
    // create skl_poh, which is outside this archive.
    for (const bool in_place : {true, false}) {
        o_instalaciafirmy check(pc.runtime);
        check.lkonstruarc = true;
        check.lkonstru = in_place;
        check.cktoreapl = "U";
        ASSERT_TRUE(check.instaluj(archive)) << in_place;

        EXPECT_THAT(lines_of(*table("pdennik", archive), "ucet,fauhr"), ElementsAre("311|", "602|"));
        EXPECT_FALSE(pc.files.is_file(archive + "\\skl_poh.dbf"));
        EXPECT_EQ(lines_of(*table("dabacis", archive), "", db::with_deleted()), numbering) << in_place;
        EXPECT_EQ(pc.files.current_directory(), archive);
    }
}

TEST_F(Installer, ServiceArchiveKeepsWideStockNumbers) {
    table("druh_skl")->change_field({"skl_cislo", FieldType::character, 9});
    table("v_garant")->change_field({"sklcispr", FieldType::character, 9});
    // The number fills all nine characters, so a narrower column in the archive would cut it. The
    // same width has to reach v_preprava as well.
    table("v_garant")->append({{"id_garant", "G"}, {"sklcispr", "123456789"}});
    const std::string archive = "C:\\VIRMO\\FIRMA\\ARCHIV\\SER2412";

    o_instalaciafirmy copy(pc.runtime);
    copy.cktoreapl = "V";
    ASSERT_TRUE(copy.instaluj(archive, true, true));

    EXPECT_THAT(lines_of(*table("v_garant", archive), "sklcispr"), ElementsAre("123456789"));
    EXPECT_EQ(width_of("v_preprava", "skl_cislo", archive), 9);
}

TEST_F(Installer, AttributesAreSetExactly) {
    // The files are placed on a real disk because the result depends on what its file system can
    // store.
    const test::Drives on_disk(test::Scratch::Place::disk);
    test::Workstation station(on_disk);
    const o_instalaciafirmy installer(station.runtime);
    station.files.write("a.txt", "");

    EXPECT_TRUE(installer.setattrib("a.txt", "RA"));
    EXPECT_EQ(installer.getattrib("a.txt"), "RA");
    // Only a medium with extended attributes can keep the others.
    const bool kept = installer.setattrib("a.txt", "H");
    // Setting replaces the earlier attributes, so R is gone in both cases. If H cannot be stored,
    // the call returns false and A is read back.
    EXPECT_EQ(installer.getattrib("a.txt"), kept ? "H" : "A");
    EXPECT_EQ(installer.getattrib("nie.txt"), "RHSAN\rT");
}

TEST(ServerInstaller, MakesADatabaseOnceAndOnlyChecksOneThatExists) {
    test::Installation installation;
    test::ServerCompany known(installation);
    auto pc = installation.workstation();
    known.enter(pc);
    const odbc::Login login = known.server.login("NOVA");
    const std::size_t connections = pc.runtime.service<odbc::Connections>().size();
    bool retval = true;
    // The installer gets the address of retval, so the variable is declared first and outlives it.
    o_instalaciafirmy installer(pc.runtime, {.retval = &retval});

    // With true the call just checks an existing database, so it fails while NOVA is missing.
    // Without it the database is created, and a second attempt is refused. The two refusals
    // account for both dialogs.
    EXPECT_FALSE(installer.instalsql("C:\\VIRMO\\NOVA", true));
    ASSERT_TRUE(installer.instalsql("C:\\VIRMO\\NOVA"));
    EXPECT_FALSE(installer.instalsql("C:\\VIRMO\\NOVA"));
    EXPECT_TRUE(pc.files.is_directory("C:\\VIRMO\\NOVA"));

    EXPECT_THAT(pc.dialogs.texts(), ElementsAre("neviem sa prepnut na databazu - NOVA...",
                                                "Databáza firmy už existuje (NOVA)..."));
    EXPECT_FALSE(retval);
    odbc::Connection made(login);
    EXPECT_TRUE(made.has_table("skl_poh"));
    // The same document types as a company in a directory: the template's and the basic ones they hang from.
    EXPECT_EQ(made.scalar("SELECT COUNT(*) FROM typydokl"), Value(18));
    EXPECT_EQ(made.scalar("SELECT RTRIM(pop_obratu) FROM typydokl WHERE key_ = 'OF_'"),
              Value("Odberateľská faktúra"));
    EXPECT_EQ(pc.runtime.service<odbc::Connections>().size(), connections);
}

TEST(ServerInstaller, AFailedStructureCheckFailsTheInstallAndLeavesNoBuildMark) {
    NEEDS_SIMULATED_SERVER();
    test::Installation installation;
    test::ServerCompany known(installation);
    auto pc = installation.workstation();
    known.enter(pc);
    pc.files.write("C:\\VIRMO\\vmtabsql.app", "1234567");
    const std::size_t connections = pc.runtime.service<odbc::Connections>().size();
    bool retval = true;
    o_instalaciafirmy installer(pc.runtime, {.retval = &retval});

    // Creating the database still works and the failure comes with its tables, which is why the
    // later call with true finds a database to check.
    known.server.refuse("CREATE TABLE");
    EXPECT_FALSE(installer.instalsql("C:\\VIRMO\\NOVA"));

    EXPECT_FALSE(retval);
    EXPECT_THAT(pc.dialogs.lines, ElementsAre(HasSubstr("The permission was denied.")));
    // A mark written after a failed check would record a structure that was not completed.
    EXPECT_FALSE(pc.files.is_file("vmtabid.mem"));
    EXPECT_EQ(pc.runtime.service<odbc::Connections>().size(), connections);
    EXPECT_EQ(installer.sqlhndl, 0);

    // The database is there, and a check that now succeeds marks it.
    known.server.clear_faults();
    ASSERT_TRUE(installer.instalsql("C:\\VIRMO\\NOVA", true));
    // The mark follows the length of vmtabsql.app, seven characters, and appears once the check
    // has succeeded.
    EXPECT_EQ(db::saved_or(db::load_variables(pc.files, "vmtabid.mem"), "vmtabsize", 0), 7);
    EXPECT_TRUE(odbc::Connection(known.server.login("NOVA")).has_table("skl_poh"));
}

}  // namespace
}  // namespace virmo::companydata
