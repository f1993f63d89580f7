/*
 * Runs the backup engine against a small company and checks what reaches the target. A run copies
 * the listed tables one by one, into the target or into a staging directory that is then packed
 * into a cabinet or zip, and finishes with a marker; lbackup packs the whole company directory
 * instead. The tests step in through the host's hook after each table, the progress and the disk's
 * change hook. They judge by rows, by bytes unpacked with cabextract or 7z, and by whether a
 * marker stands beside a complete set.
 */
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "backup_fixture.h"
#include "support/process.h"

namespace virmo::backup {
namespace {

using namespace testing;

class BackupRun : public SmallCompany {
protected:
    /// Whether the target holds all live rows, unpacked if need be.
    bool target_is_complete() {
        std::string copies = "D:\\ZALOHA";
        if (engine->lcipak) {
            // A second engine unpacks, so the one under test keeps its settings; lzip has to be
            // passed on so that the reader expects the format that was written.
            const auto reader = make_engine();
            reader->lzip = engine->lzip;
            reader->cadrdirpak = copies;
            if (!reader->rozpakcab()) return false;
            copies = reader->cadrrozpak;
        }
        bool complete = false;
        // complete stays false if a table cannot be read. The exact lists also reject surplus
        // rows, because rows_of() shows deleted ones as well.
        attempt([&] {
            complete = rows_of(copies + "\\partner") == Names{"P1|Platí včas", "P2|"} &&
                       rows_of(copies + "\\doklady", "pdoklad") == Names{"D1", "D2", "D3"} &&
                       rows_of(copies + "\\riadky") == Names{"D1|1.00", "D2|2.00"};
        });
        return complete;
    }

    /// Runs a packed backup once for each change, which the host makes in the table's turn, and compares the
    /// set, unpacked by cabextract, with the staged copies as the run left them.
    void expect_each_set_as_staged(const std::string& alias,
                                   const std::vector<std::function<void()>>& changes) {
        engine->lcipak = true;
        for (const auto& change : changes) {
            // The hook refers to change and alias and is set anew for each pass, so the engine is
            // to run only inside the loop while it is in place.
            engine->host.after_table_export = [&](const std::string& table) {
                if (table == alias) change();
            };

            ASSERT_TRUE(engine->zalohadat()) << PrintToString(pc.dialogs.texts());

            // What the pass before unpacked has to go, or a file missing from this set would still
            // be found in d/out.
            std::filesystem::remove_all(installation.drives / "d/out");
            test::output_of({"cabextract", "-d", installation.drives / "d/out",
                             installation.drives / "d/ZALOHA/firma_1.cab"});
            // EXPECT_TRUE keeps a failure from printing the contents of whole files.
            EXPECT_TRUE(test::read_tree(installation.drives / "d/out") ==
                        test::read_tree(installation / "FIRMA/TEMP/ZAZAL"));
        }
    }

    /// A change of one byte near a file's end, made where it lies and within the same tick of the file's
    /// clock, so that nothing of what the file system tells of the file shows it.
    static std::function<void()> change_in_place(const std::string& file, char changed) {
        // Both values are copied, since the function is called after this one has returned.
        return [file, changed] {
            const auto modified = std::filesystem::last_write_time(file);
            std::string bytes = test::read_file(file);
            // The second byte from the end is exchanged, so the length stays the same; with the
            // time put back below, only reading the bytes reveals the change. The file must hold
            // at least two bytes.
            bytes[bytes.size() - 2] = changed;
            test::write_file(file, bytes);
            std::filesystem::last_write_time(file, modified);
        };
    }

    /// Runs the engine, which must succeed, and follows each change of the target on the disk.
    void expect_everything_on_the_disk_before_the_marker() {
        const std::string target = installation.drives / "d/ZALOHA";
        std::set<std::string> unsynced;
        int markers = 0;
        // Keeps the set of paths whose last change is not yet synced. A copy that is created as
        // ._X, written, synced and renamed adds and removes its own path, then adds the directory,
        // which a sync of the directory takes out again.
        pc.disk.on_change = [&](std::string_view change, const std::string& path) {
            if (!path.starts_with(target)) return;
            // This comes before the rename is entered below, so the set must be empty at the
            // moment the marker gets its name, the marker's own bytes included.
            if (change == "rename" && path.ends_with("DATZAL.MEM")) {
                ++markers;
                EXPECT_THAT(unsynced, IsEmpty());
            }
            if (change == "sync") unsynced.erase(path);
            if (change == "sync all") unsynced.clear();
            if (change == "write") unsynced.insert(path);
            // A new name is an entry in the directory, which needs a sync of its own. Names that
            // begin with ._ count once they are renamed.
            if (change == "rename" || (change == "create" && !text::contains(path, "/._")))
                unsynced.insert(target);
        };
        EXPECT_TRUE(engine->zalohadat());
        EXPECT_EQ(markers, 1);
        // The hook refers to locals that end with this method, so it may not stay.
        pc.disk.on_change = {};
    }
};

TEST_F(BackupRun, PlainRunReplacesTheTargetsFilesByCopiesAndAMarker) {
    // Two that the run clears away, old.dbf and the ._ file, and two that it keeps, the .tmp and
    // the one in a sub-directory.
    for (const char* old : {"old.dbf", "work.tmp", "sub/kept.txt", "._ABCDEFGH1"})
        test::write_file(installation.drives / "d/ZALOHA/" + old, "old");
    Names told;
    engine->host.after_table_export = [&](const std::string& alias) { told.push_back(alias); };
    pc.oapp.cusername = "jana";

    ASSERT_TRUE(engine->zalohadat());

    EXPECT_TRUE(target_is_complete());
    EXPECT_THAT(names_in("D:\\ZALOHA"), ElementsAre("DATZAL.MEM", "DOKLADY.DBF", "PARTNER.DBF", "PARTNER.FPT",
                                                    "RIADKY.DBF", "WORK.TMP"));
    EXPECT_EQ(test::read_tree(installation.drives / "d/ZALOHA").size(), 7U)
        << "and the one in the sub-directory";
    EXPECT_EQ(marker(), (Marker{.datzal = Date(2025, 3, 12),
                                .datcas = "10:30:00",
                                .datpno = true,
                                .datcdi = "1",
                                .datuse = "jana"}));
    // CHYBA has no table, yet the host is told of it and the progress counts it, so both reach
    // four.
    EXPECT_THAT(told, ElementsAre("PARTNER", "CHYBA", "DOKLADY", "RIADKY"));
    EXPECT_EQ(engine->progress.nteplomer.get(), 4);
    EXPECT_THAT(pc.session.aliases(), ElementsAre("datalist"));
    EXPECT_THAT(pc.dialogs.messages, IsEmpty());
}

TEST_F(BackupRun, AFilterOnAnOpenTableLosesNoRows) {
    // The filter leaves the open cursor with D2 alone; the copy must still hold D1 and D3.
    pc.session.open("doklady").set_filter("pdoklad = 'D2'");

    ASSERT_TRUE(engine->zalohadat());

    EXPECT_TRUE(target_is_complete());
}

TEST_F(BackupRun, ATableKeepsItsCodePageAndATargetSpelledLooselyItsOtherFiles) {
    // CHYBA is in the template, so making the table brings it into the backup. The box characters
    // exist in code page 852 but not in 1250, so a copy marked or converted as 1250 would not read
    // back the same.
    pc.session.create_table("chyba", db::parse_fields("ramik C(3)"), {.code_page = 852})
        ->append({{"ramik", "╔ľ╗"}});
    test::write_file(installation.drives / "d/ZALOHA/other.txt", "x");
    engine->cadrzaloha = "D:\\\\ZALOHA";

    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(engine->zalohadat());
        EXPECT_THAT(rows_of("D:\\ZALOHA\\chyba"), ElementsAre("╔ľ╗"));
    }
    EXPECT_TRUE(target_is_complete());
    EXPECT_THAT(names_in("D:\\ZALOHA"), Contains("OTHER.TXT"));
}

TEST_F(BackupRun, ACopyTakesThePlaceOfOldFilesOfItsNamesInAnotherSpelling) {
    // names_in() gives upper case, so an old file left beside its copy would show as PARTNER.FPT
    // twice and fail the exact list.
    for (const char* old : {"partner.fpt", "Doklady.dbf"})
        test::write_file(installation.drives / "d/ZALOHA/" + old, "old");
    engine->cadrzaloha = "D:\\\\ZALOHA";

    ASSERT_TRUE(engine->zalohadat());

    EXPECT_TRUE(target_is_complete());
    EXPECT_THAT(names_in("D:\\\\ZALOHA"),
                ElementsAre("DATZAL.MEM", "DOKLADY.DBF", "PARTNER.DBF", "PARTNER.FPT", "RIADKY.DBF"));
}

TEST_F(BackupRun, PackedRunLeavesOnlyVolumesAndTakesTheApplicationsSettingsFiles) {
    for (const char* file : {"FIRMA.INI", "MZDYINI.INI", "SKLADINI.INI"}) pc.files.write(file, "x");
    set_template({{{"alias", "DOKLADY"}, {"trieda", "S"}}});
    engine->lcipak = engine->lzalohaini = true;
    engine->ctypapl = "S";

    for (int run = 0; run < 2; ++run) ASSERT_TRUE(engine->zalohadat());

    // After two runs one cabinet and the marker remain: no loose copies, and no second volume left
    // over.
    EXPECT_THAT(names_in("D:\\ZALOHA"), ElementsAre("DATZAL.MEM", "FIRMA_1.CAB"));
    EXPECT_TRUE(marker()->datpak);
    test::output_of(
        {"cabextract", "-d", installation.drives / "d/out", installation.drives / "d/ZALOHA/firma_1.cab"});
    // With ctypapl S the set takes FIRMA.INI and SKLADINI.INI but not MZDYINI.INI.
    EXPECT_THAT(names_in("D:\\out"), ElementsAre("DOKLADY.DBF", "FIRMA.INI", "SKLADINI.INI"));
    EXPECT_EQ(test::read_tree(installation.drives / "d/out"),
              test::read_tree(installation / "FIRMA/TEMP/ZAZAL"));
}

// The copies of the run before are written over where they lie, however much longer they were; an old file of
// another spelling goes, and so does the copy of a table that is no longer listed. Readers get the set back
// as it was staged.
TEST_F(BackupRun, APackedRunWritesOverTheStagedCopiesOfTheRunBefore) {
    // Memo lengths run from 0 to 299 and start over, so the memo file gets empty and long entries
    // alike.
    const auto make_table = [&](int rows) {
        const auto table = pc.session.create_table("velka", db::parse_fields("kod C(8), poznamka M"));
        for (int row = 0; row < rows; ++row)
            table->append({{"kod", fmt::format("{:08}", row)}, {"poznamka", std::string(row % 300, 'v')}});
    };
    make_table(3'000);
    const std::string staging = installation / "FIRMA/TEMP/ZAZAL";
    // The inode tells whether a file was written over or replaced by a new one; 0 stands for a
    // missing file, which the list of staged names further down rules out.
    const auto node = [&](const char* name) {
        struct stat facts {};
        return ::stat((staging + "/" + name).c_str(), &facts) == 0 ? facts.st_ino : 0;
    };
    engine->lcipak = true;
    set_template({{{"alias", "VELKA"}}, {{"alias", "DOKLADY"}}});
    ASSERT_TRUE(engine->zalohadat());
    const auto written = std::pair(node("VELKA.DBF"), node("VELKA.FPT"));

    // Three rows after 3000: unless the files are cut to their new length, old bytes remain behind
    // the end, which the comparison with a plain copy at the end would show.
    make_table(3);
    test::write_file(staging + "/Partner.dbf", "old");
    set_template({{{"alias", "VELKA"}}, {{"alias", "PARTNER"}}});
    ASSERT_TRUE(engine->zalohadat()) << PrintToString(pc.dialogs.texts());

    EXPECT_EQ(std::pair(node("VELKA.DBF"), node("VELKA.FPT")), written);
    EXPECT_EQ(rows_of(engine->cadrzdroj + "\\VELKA"), Names({"00000000|", "00000001|v", "00000002|vv"}));
    const auto staged = test::read_tree(staging);
    EXPECT_THAT(staged,
                ElementsAre(Key("PARTNER.DBF"), Key("PARTNER.FPT"), Key("VELKA.DBF"), Key("VELKA.FPT")));
    const std::string first = installation.drives / "d/ZALOHA/firma_1.cab";
    const std::string out = installation.drives / "d/out";
    test::output_of({"cabextract", "-d", out + "/cabextract", first});
    test::output_of({"7z", "x", "-o" + out + "/7z", first});
    for (const char* reader : {"cabextract", "7z"})
        EXPECT_TRUE(test::read_tree(out + "/" + reader) == staged);

    engine->lcipak = false;
    ASSERT_TRUE(engine->zalohadat());
    auto plain = test::read_tree(installation.drives / "d/ZALOHA");
    // The staging directory has no marker, so the target's is left out of the comparison.
    plain.erase("DATZAL.MEM");
    EXPECT_TRUE(plain == staged) << "the same as copies made anew";
}

// The blanks that may follow a directory's name are no part of the paths of its files.
TEST_F(BackupRun, AStagingDirectoryWithTrailingBlanksIsEmptiedAllTheSame) {
    engine->lcipak = true;
    engine->cadrzdroj += "  ";
    ASSERT_TRUE(engine->zalohadat());
    // Only PARTNER is listed now, so the copies of DOKLADY and RIADKY from the first run would
    // turn up in the cabinet if the directory had not been emptied.
    set_template({{{"alias", "PARTNER"}}});
    ASSERT_TRUE(engine->zalohadat()) << PrintToString(pc.dialogs.texts());

    const std::string out = installation.drives / "d/out";
    test::output_of({"cabextract", "-q", "-d", out, installation.drives / "d/ZALOHA/firma_1.cab"});
    EXPECT_THAT(test::read_tree(out), ElementsAre(Key("PARTNER.DBF"), Key("PARTNER.FPT")));
}

// Files that the emptying keeps are packed with the copies, each of them, though they differ only in case.
TEST_F(BackupRun, APackedRunPacksEveryFileOfTheStagingDirectory) {
    // Each holds its own name as content, so packing one file under both names would show.
    for (const char* kept : {"kept.tmp", "KEPT.TMP"})
        test::write_file(installation / "FIRMA/TEMP/ZAZAL/" + kept, kept);
    engine->lcipak = true;

    ASSERT_TRUE(engine->zalohadat());

    test::output_of(
        {"cabextract", "-d", installation.drives / "d/out", installation.drives / "d/ZALOHA/firma_1.cab"});
    EXPECT_TRUE(test::read_tree(installation.drives / "d/out") ==
                test::read_tree(installation / "FIRMA/TEMP/ZAZAL"));
}

// Each copy is packed as it is written, in the order of the tables: one with memos whose rows fill several
// batches, one smaller than a block and one without rows. The header of each is written again at its end. A
// copy for the DOS version is written whole, and takes its place among the others.
TEST_F(BackupRun, APackedRunPacksEachCopyWhileItIsWrittenAndEveryReaderGetsItBack) {
    {
        // kod and text alone take 158 bytes a row, 1,896,000 for the 12,000 rows. The enclosing
        // block ends the handle's life before the backup starts.
        const auto large =
            pc.session.create_table("velka", db::parse_fields("kod C(8), text C(150), poznamka M"));
        for (int row = 0; row < 12'000; ++row) {
            large->append({{"kod", fmt::format("{:08}", row)},
                           {"text", fmt::format("Riadok {} tabuľky", row)},
                           {"poznamka", std::string(row % 400, static_cast<char>('a' + row % 26))}});
        }
        pc.session.create_table("prazdna", db::parse_fields("kod C(4)"));
    }
    set_template(
        {{{"alias", "VELKA"}}, {{"alias", "PARTNER"}}, {{"alias", "PRAZDNA"}}, {{"alias", "DOKLADY"}}});
    engine->lcipak = true;

    for (const bool dos : {false, true}) {
        engine->ldos = dos;
        ASSERT_TRUE(engine->zalohadat()) << PrintToString(pc.dialogs.texts());

        const std::string first = installation.drives / "d/ZALOHA/firma_1.cab";
        const std::string out = installation.drives / "d/out";
        // The second pass unpacks to the same place, where 7z would ask about files that exist
        // already.
        std::filesystem::remove_all(out);
        test::output_of({"cabextract", "-d", out + "/cabextract", first});
        test::output_of({"7z", "x", "-o" + out + "/7z", first});
        const auto staged = test::read_tree(installation / "FIRMA/TEMP/ZAZAL");
        // VELKA and PARTNER bring a memo file each, PRAZDNA and DOKLADY just the table: 2 + 2 + 1
        // + 1.
        EXPECT_THAT(staged, SizeIs(6));
        for (const char* reader : {"cabextract", "7z"})
            EXPECT_TRUE(test::read_tree(out + "/" + reader) == staged) << reader << " dos " << dos;
        const std::string listing = test::output_of({"cabextract", "-l", first});
        std::vector<std::size_t> places;
        // The names are searched in template order, so rising offsets in the listing mean that the
        // cabinet keeps that order.
        for (const char* copy :
             {"VELKA.DBF", "VELKA.FPT", "PARTNER.DBF", "PARTNER.FPT", "PRAZDNA.DBF", "DOKLADY.DBF"})
            places.push_back(listing.find(copy));
        EXPECT_TRUE(std::ranges::is_sorted(places)) << listing;
    }
}

// A copy that changes after its turn, replaced whole, grown or changed where it lies, is packed as it is when
// the copies are all made.
TEST_F(BackupRun, APackedRunPacksTheCopiesAsTheyAreWhenItPacks) {
    const std::string staged = installation / "FIRMA/TEMP/ZAZAL/PARTNER.DBF";
    const std::vector<std::function<void()>> changes = {
        [&] {
            // As long as the copy it replaces, so the size tells nothing of the change.
            pc.files.write(engine->cadrzdroj + "\\PARTNER.DBF",
                           std::string(test::read_file(staged).size(), 'x'));
        },
        [&] { test::write_file(staged, test::read_file(staged) + "more"); }, change_in_place(staged, 'x'),
        change_in_place(staged, 'y')};
    // RIADKY comes last in the template, so PARTNER is already copied when the change is made.
    expect_each_set_as_staged("RIADKY", changes);
}

// The host may change a copy in its table's turn, so that nothing of what the file system tells of it shows
// the change; or it may remove the copy.
TEST_F(BackupRun, APackedRunPacksWhatTheHostMadeOfACopyInItsTurn) {
    const std::string staged = installation / "FIRMA/TEMP/ZAZAL/PARTNER.DBF";
    // The last pass removes the copy, and its set must then come without PARTNER.DBF although the
    // copy had been made.
    const std::vector<std::function<void()>> changes = {
        change_in_place(staged, 'x'), change_in_place(staged, 'y'), change_in_place(staged, 'z'),
        [&] { std::filesystem::remove(staged); }};
    expect_each_set_as_staged("PARTNER", changes);
}

// A host may pack a copy on its own while the others are still being made.
TEST_F(BackupRun, APackedRunOfAHostThatPacksInItsTurnPacksEveryCopy) {
    engine->lcipak = true;
    bool packed = false;
    // The engine's own packing method is called in the middle of its run, with its settings
    // changed; the final set must not be narrowed to this one file.
    engine->host.after_table_export = [&](const std::string& alias) {
        if (alias != "PARTNER") return;
        engine->csubzapak = "PARTNER.DBF";
        engine->cadrdirpak = engine->cadrzdroj;
        packed = engine->zapakcabsub();
    };

    ASSERT_TRUE(engine->zalohadat()) << PrintToString(pc.dialogs.texts());

    EXPECT_TRUE(packed);
    test::output_of(
        {"cabextract", "-d", installation.drives / "d/out", installation.drives / "d/ZALOHA/firma_1.cab"});
    const auto staged = test::read_tree(installation / "FIRMA/TEMP/ZAZAL");
    // The host's own cabinet lands in the staging directory and so becomes part of the final set.
    EXPECT_THAT(staged, Contains(Key("firma_1.cab")));
    EXPECT_TRUE(test::read_tree(installation.drives / "d/out") == staged);
}

TEST_F(BackupRun, WholeDirectoryRunPacksTheFilesAsTheyAreAndLeavesTheStagingDirectoryAlone) {
    test::write_file(installation / "FIRMA/LOG/a.txt", "log");
    const auto before = live_files();
    engine->lbackup = true;

    ASSERT_TRUE(engine->zalohadat());
    // lcipak was left off: lbackup alone makes a packed set.
    EXPECT_TRUE(marker()->datbac && marker()->datpak);
    test::output_of(
        {"cabextract", "-d", installation.drives / "d/cab", installation.drives / "d/ZALOHA/firma_1.cab"});
    // The cabinet leaves out LOG/a.txt, hence one file less; the zip below takes sub-directories
    // too and equals the directory in full.
    EXPECT_EQ(test::read_tree(installation.drives / "d/cab").size(), before.size() - 1)
        << "no sub-directories";

    engine->lzip = true;
    engine->cpasszip = "heslo";
    ASSERT_TRUE(engine->zalohadat());
    EXPECT_EQ(marker()->datcry, "Y");
    test::output_of({"7z", "x", "-pheslo", "-o" + installation.drives / "d/zip",
                     installation.drives / "d/ZALOHA/firma.zip"});
    EXPECT_EQ(test::read_tree(installation.drives / "d/zip"), before);

    engine->lbackup = false;
    EXPECT_TRUE(engine->zalohadat());
    EXPECT_EQ(live_files(), before);
}

TEST_F(BackupRun, ADirectoryWithLiveDataIsRefusedAndNothingIsDeleted) {
    ASSERT_TRUE(engine->zalohadat());
    // A link on another drive shows whether the check goes by the real directory or by its
    // spelling.
    std::filesystem::create_directory_symlink(installation / "FIRMA", installation.drives / "d/link");
    pc.files.write("C:\\VIRMO\\firmy.mem", "list");
    const auto before = std::tuple(live_files(), names_in("C:\\VIRMO"), names_in("D:\\ZALOHA"));

    for (const char* live :
         {"C:\\VIRMO\\FIRMA", "c:/virmo/firma", "D:\\LINK", "C:\\VIRMO", "C:\\VIRMO\\X\\..", ""}) {
        // Role 0 names the live directory as the target of a plain run, 1 as the target of a
        // packed one and 2 as the staging directory. Six paths in three roles give the 18
        // messages.
        for (const int role : {0, 1, 2}) {
            engine = make_engine();
            engine->lcipak = role > 0;
            (role == 2 ? engine->cadrzdroj : engine->cadrzaloha) = live;
            EXPECT_FALSE(engine->zalohadat()) << live << role;
        }
    }
    EXPECT_THAT(pc.dialogs.texts(), AllOf(SizeIs(18), Each(HasSubstr("obsahuje aktuálne údaje"))));

    engine = make_engine();
    engine->lcipak = true;
    engine->cadrzdroj = engine->cadrzaloha;
    EXPECT_FALSE(engine->zalohadat()) << "packing would empty its own source";
    EXPECT_EQ(std::tuple(live_files(), names_in("C:\\VIRMO"), names_in("D:\\ZALOHA")), before);
}

TEST_F(BackupRun, ATargetThatCannotBeMadeStopsThisRunAndTheNext) {
    ASSERT_TRUE(engine->zalohadat());
    engine->cadrzaloha = "x:\\zaloha";
    EXPECT_FALSE(engine->zalohadat());
    EXPECT_THAT(
        pc.dialogs.messages,
        ElementsAre(host::Message{"Nie je možné vytvoriť adresár X:\\ZALOHA\r\nOperácia bude prerušená...",
                                  16, "Kontrola adresára"}));

    // The failure stays with this engine, which now refuses a good target too; the backup made
    // before is left complete with its marker.
    engine->cadrzaloha = "D:\\ZALOHA";
    EXPECT_FALSE(engine->zalohadat());
    EXPECT_TRUE(marker() && target_is_complete());
}

TEST_F(BackupRun, ASecondRunCannotEmptyTheDirectoriesOfOneUnderWay) {
    const auto other = make_engine();
    engine->lcipak = other->lcipak = true;
    // The targets differ, but both engines stage in the same directory, which is what the second
    // must not empty.
    other->cadrzaloha = "D:\\OTHER";
    engine->host.after_table_export = [&](const std::string& alias) {
        if (alias != "DOKLADY") return;
        // The second run gets a session of its own, so that its tables don't mix with those the
        // outer run has open.
        runtime::PrivateSession session(pc.runtime);
        const runtime::SessionGuard guard(pc.runtime, session);
        EXPECT_FALSE(other->zalohadat());
    };

    EXPECT_TRUE(engine->zalohadat());
    EXPECT_TRUE(target_is_complete());
}

TEST_F(BackupRun, ATableThatCannotBeReadGivesAMessageAndNoMarker) {
    ASSERT_TRUE(engine->zalohadat());
    {
        test::Workstation colleague(installation.drives);
        colleague.session.open("FIRMA\\doklady", db::Sharing::exclusive);

        engine->lcipak = true;
        EXPECT_FALSE(engine->zalohadat());
        EXPECT_TRUE(marker()) << "a packed run fails before it touches the last backup";
        // Unlike the packed run just before, the failed run of the whole directory leaves no
        // marker, though one was there.
        engine->lbackup = true;
        EXPECT_FALSE(engine->zalohadat());
        EXPECT_FALSE(marker());
    }
    engine = make_engine();
    // A good run first puts the marker back, so that its absence at the end is the doing of the
    // failed run.
    ASSERT_TRUE(engine->zalohadat());
    const std::string table = pc.files.read("doklady.dbf");
    // A row takes six bytes with its deletion mark, so cutting ten bytes off the end leaves fewer
    // rows than the header counts.
    pc.files.write("doklady.dbf", table.substr(0, table.size() - 10));

    EXPECT_FALSE(engine->zalohadat());
    EXPECT_FALSE(marker());
    EXPECT_THAT(pc.dialogs.texts(), AllOf(SizeIs(3), Each(ContainsRegex("nepodarilo.*(doklady|DOKLADY)"))));
}

// The copies before the last are being compressed when it fails.
TEST_F(BackupRun, APackedRunWhoseLastCopyFailsLeavesTheLastSetAsItWas) {
    engine->lcipak = true;
    ASSERT_TRUE(engine->zalohadat());
    const auto before = test::read_tree(installation.drives / "d/ZALOHA");
    {
        test::Workstation colleague(installation.drives);
        // RIADKY is last in the template, so the other copies are already made when this lock
        // stops the run.
        colleague.session.open("FIRMA\\riadky", db::Sharing::exclusive);
        EXPECT_FALSE(engine->zalohadat());
    }
    EXPECT_TRUE(test::read_tree(installation.drives / "d/ZALOHA") == before);

    ASSERT_TRUE(engine->zalohadat());
    EXPECT_TRUE(marker() && target_is_complete());
}

TEST_F(BackupRun, WhicheverWriteFailsAMarkerMeansACompleteBackupAndTheNextRunSucceeds) {
    using Fault = test::FaultyDisk::Fault;
    const auto before = live_files();
    for (const Fault fault : {Fault::once, Fault::from_then_on}) {
        for (const int packing : {0, 1, 2}) {
            // A new engine each time, so nothing of a failed run carries over;
            // target_is_complete() then reads the packing settings from it.
            const auto run = [&] {
                engine = make_engine();
                engine->lcipak = packing > 0;
                engine->lzip = packing == 2;
                return engine->zalohadat();
            };
            ASSERT_TRUE(run());
            // n is the change that fails, counted from one. The loop goes on while the planned
            // fault has struck: if a run made 40 changes, n = 41 would strike nothing and be the
            // last pass.
            for (int n = 1; n == 1 || pc.disk.struck(); ++n) {
                SCOPED_TRACE(fmt::format("packing {}, change {}", packing, n));
                pc.dialogs.messages.clear();
                pc.disk.plan(fault, n);
                const bool succeeded = run();
                // The disk must work again for the checks below, since a packed set is unpacked
                // before it is read.
                pc.disk.heal();

                ASSERT_EQ(succeeded, pc.dialogs.messages.empty());
                // Whichever thread made the change, the run tells of it, not of something that followed.
                if (!succeeded) {
                    ASSERT_THAT(pc.dialogs.texts(), Contains(HasSubstr("No space left on device")));
                }
                // A failed run may leave the earlier backup with its marker, which must then be
                // complete, or no marker at all; success without a marker is ruled out.
                ASSERT_TRUE(marker() ? target_is_complete() : !succeeded);
                ASSERT_EQ(live_files(), before);
                ASSERT_TRUE(run() && marker() && target_is_complete());
            }
        }
    }
}

TEST_F(BackupRun, EverythingIsOnTheDiskBeforeTheMarker) {
    // The packed pass follows the plain one, so the order is also checked where an earlier backup
    // is replaced.
    for (const bool packed : {false, true}) {
        SCOPED_TRACE(packed);
        engine->lcipak = packed;
        expect_everything_on_the_disk_before_the_marker();
    }
}

/// More tables than a plain run syncs in one group, so that groups are synced while the next are copied.
class ManyTables : public BackupRun {
protected:
    static constexpr int count = 100;

    // The three tables of the base stay in the directory but leave the template, so just the
    // hundred are backed up.
    ManyTables() {
        std::vector<db::Values> listed;
        for (int number = 0; number < count; ++number) {
            const std::string name = fmt::format("T{:03}", number);
            pc.session.create_table(name, db::parse_fields("kod C(4), poznamka M"))
                ->append({{"kod", name.substr(1)}, {"poznamka", name}});
            listed.push_back({{"alias", name}});
        }
        set_template(listed);
    }

    // Hides the check of the base without overriding it, and reads plain copies, not a packed set.
    // back() is reached only after the size has matched, so an empty list does no harm.
    bool target_is_complete() {
        Names found;
        for (int number = 0; number < count; ++number) {
            const std::string name = fmt::format("T{:03}", number);
            attempt([&] { found.push_back(rows_of("D:\\ZALOHA\\" + name).at(0)); });
        }
        return std::ssize(found) == count && found.back() == "099|T099";
    }
};

// Each table has a memo file, so all would need twice as many descriptors as the limit leaves.
TEST_F(ManyTables, PlainAndPackedRunsKeepABoundedNumberOfFilesOpen) {
    for (const bool packed : {false, true}) {
        engine->lcipak = packed;
        test::Child run([&] {
            const auto open_now = std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
            const auto most = static_cast<rlim_t>(open_now + count * 3 / 2);
            // Room for about 150 files beside those open, where the copies and their memos make
            // 200. Both limits are lowered, so the engine cannot raise the soft one; a child takes
            // them, since an ordinary process cannot raise its hard limit again.
            const rlimit limit{most, most};
            if (::setrlimit(RLIMIT_NOFILE, &limit) != 0 || !engine->zalohadat())
                throw std::runtime_error("failed");
        });
        EXPECT_EQ(run.wait(), 0) << packed;
        // datpak tells the marker of this run from that of the pass before.
        EXPECT_TRUE(marker() && marker()->datpak == packed && (packed || target_is_complete())) << packed;
    }
}

// A restore holds every table open until all are received, and a run that packs the whole directory holds
// every table still while it packs; these tables need more descriptors than the soft limit leaves. Both make
// room up to the hard limit, and a hard limit too low is named as what stops them.
TEST_F(ManyTables, RunsThatHoldEveryTableGoBeyondTheSoftLimitOfOpenFiles) {
    ASSERT_TRUE(engine->zalohadat());
    rlimit usual{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &usual), 0);
    const auto restore = [&] {
        engine = make_engine();
        engine->lzakkontzal = false;
        // The answer has to be queued before the call, since the restore asks once lzakkontzal is
        // off.
        pc.dialogs.answers.push_front(host::Button::yes);
        return engine->obnovadat();
    };
    const auto back_up_whole_directory = [&] {
        engine = make_engine();
        engine->lbackup = true;
        return engine->zalohadat();
    };
    const std::pair<const char*, std::function<bool()>> runs[] = {
        {"restore", restore}, {"whole directory", back_up_whole_directory}};
    for (const auto& [name, run_kind] : runs) {
        for (const bool hard_too : {false, true}) {
            test::Child run([&] {
                const auto open_now = std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
                // About a hundred free descriptors for a hundred tables with a memo file each,
                // half of what they need.
                const auto few = static_cast<rlim_t>(open_now + count);
                const rlimit limit{few, hard_too ? few : usual.rlim_max};
                if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) throw std::runtime_error("no limit");
                const bool done = run_kind();
                const std::string texts = text::join(pc.dialogs.texts(), "\n");
                const bool names_the_cause = text::contains(texts, "Too many open files") &&
                                             !text::contains(texts, "iní používatelia");
                // With the hard limit lowered too, the run has to fail and name the descriptors
                // instead of blaming other users; with the soft one alone it has to succeed. The
                // exception makes the child end with a status other than 0.
                if (hard_too ? done || !names_the_cause : !done) throw std::runtime_error(texts);
            });
            EXPECT_EQ(run.wait(), 0) << name << hard_too;
        }
    }
}

// On a disk whose file system commits all its files at once, no copy waits for a sync of its own: one commit
// puts them all on the disk before the marker, and a commit that fails leaves none.
TEST_F(ManyTables, WhereTheFileSystemCommitsAsAWholeOneCommitPutsEveryCopyOnTheDisk) {
    pc.disk.whole_syncs = true;
    expect_everything_on_the_disk_before_the_marker();
    EXPECT_TRUE(target_is_complete());

    Names syncs;
    pc.disk.on_change = [&](std::string_view change, const std::string& path) {
        // Syncs of single copies and whole commits go into one list, so the lone "all" at the end
        // proves that no copy was synced on its own and that the failed commit was not tried
        // again.
        if (change == "sync" && (path.ends_with(".DBF") || path.ends_with(".FPT"))) syncs.push_back(path);
        if (change == "sync all") {
            syncs.push_back("all");
            fail(Errc::write_failed, "Cannot write {}", path);
        }
    };
    EXPECT_FALSE(engine->zalohadat());
    EXPECT_FALSE(marker());
    EXPECT_THAT(syncs, ElementsAre("all"));
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre(HasSubstr("ZALOHA")));
}

TEST_F(ManyTables, EveryCopyIsOnTheDiskBeforeTheMarkerAndASyncThatFailsAmongThemLeavesNone) {
    expect_everything_on_the_disk_before_the_marker();
    EXPECT_TRUE(target_is_complete());

    pc.disk.on_change = [&](std::string_view change, const std::string& path) {
        // One sync among those of 200 files fails, and the single message must name that very
        // file.
        if (change == "sync" && path.ends_with("T010.FPT")) fail(Errc::write_failed, "Cannot write {}", path);
    };
    EXPECT_FALSE(engine->zalohadat());
    EXPECT_FALSE(marker());
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre(HasSubstr("T010.FPT")));
}

// A colleague changes the company's directory while the copies are made: each table is copied as it is
// when its turn comes, replaced, renamed away, spelled otherwise or added.
TEST_F(ManyTables, ATableChangedByAColleagueDuringTheRunIsCopiedAsItIsInItsTurn) {
    namespace fs = std::filesystem;
    const fs::path live = installation / "FIRMA";
    std::vector<db::Values> listed;
    for (int number = 0; number < count; ++number)
        listed.push_back({{"alias", fmt::format("T{:03}", number)}});
    listed.push_back({{"alias", "NOVA"}});
    set_template(listed);

    for (const bool packed : {false, true}) {
        // The pass before left T060 and T070 renamed and NOVA added, so the directory is built
        // from nothing.
        fs::remove_all(live);
        fs::create_directories(live);
        for (int number = 0; number < count; ++number) {
            const std::string name = fmt::format("T{:03}", number);
            pc.session.create_table(name, db::parse_fields("kod C(4), poznamka M"))
                ->append({{"kod", name.substr(1)}, {"poznamka", name}});
        }
        pc.session.close_all();
        engine = make_engine();
        engine->lcipak = packed;
        bool changed = false;
        engine->progress.nteplomer.on_assign = [&](std::int64_t done) {
            // At ten tables done, T050, T060, T070 and NOVA are still ahead in the list, so each
            // change meets a table not yet copied. changed keeps another assignment of 10 from
            // repeating the renames.
            if (done != 10 || changed) return;
            changed = true;
            // Replaced: written aside and renamed over.
            fs::copy_file(live / "T002.DBF", live / "x.dbf");
            fs::copy_file(live / "T002.FPT", live / "x.fpt");
            fs::rename(live / "x.fpt", live / "T050.FPT");
            fs::rename(live / "x.dbf", live / "T050.DBF");
            fs::rename(live / "T060.DBF", live / "Z060.DBF");
            fs::rename(live / "T060.FPT", live / "Z060.FPT");
            fs::rename(live / "T070.DBF", live / "t070.dbf");
            fs::rename(live / "T070.FPT", live / "t070.fpt");
            fs::copy_file(live / "T001.DBF", live / "NOVA.DBF");
            fs::copy_file(live / "T001.FPT", live / "NOVA.FPT");
        };
        ASSERT_TRUE(engine->zalohadat()) << PrintToString(pc.dialogs.texts());
        std::string copies = "D:\\ZALOHA";
        if (packed) {
            const auto reader = make_engine();
            reader->cadrdirpak = copies;
            ASSERT_TRUE(reader->rozpakcab());
            copies = reader->cadrrozpak;
        }
        // A copy that cannot be read gives "missing", which is what T060 must give: its files were
        // renamed before its turn, and the run still succeeds.
        const auto first = [&](const std::string& name) {
            std::string row = "missing";
            attempt([&] { row = rows_of(copies + "\\" + name).at(0); });
            return row;
        };
        EXPECT_EQ(first("T050"), "002|T002") << packed;
        EXPECT_EQ(first("T060"), "missing") << packed;
        EXPECT_EQ(first("T070"), "070|T070") << packed;
        EXPECT_EQ(first("NOVA"), "001|T001") << packed;
    }
}

}  // namespace
}  // namespace virmo::backup
