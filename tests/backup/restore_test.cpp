/*
 * Backs up a company, changes it, restores it and compares digests of its tables with those taken
 * before and after the change. back_up_and_go_on stores both as saved and worked, so a test can
 * say for each table whether it was restored or left alone. Derived fixtures interrupt a restore
 * at each disk change or spread the set over diskettes, and two engine subclasses listen in on
 * virtual methods. The folder and FTP tests also follow where the archives go, since a folder
 * gives up a set only once its rows are back.
 */
#include <csignal>
#include <filesystem>
#include <random>

#include "backup_fixture.h"
#include "diskette_box.h"
#include "ftp_login.h"
#include "platform/db/variable_file.h"
#include "support/process.h"
#include "support/servers/servers.h"

namespace virmo::backup {
namespace {

using namespace testing;
using host::Button;

/// The small company with a fourth table, which has tags, nulls and memos, in a database with a relation.
class Restore : public SmallCompany {
protected:
    Restore() {
        db::Container& database = pc.session.create_container("baza");
        {
            const auto table = pc.session.create_table(
                "chyba",
                db::parse_fields("kod C(4), nadradeny_kod C(4), suma N(8,2) NULL, text M NULL, obsah W"),
                database);
            table->add_tag({.name = "kod", .expression = "kod", .kind = db::TagKind::primary});
            table->add_tag({.name = "nadradeny", .expression = "nadradeny_kod"});
            // Child B is stored before its parent A, and the relation is added only after both
            // rows, so a restore that keeps this order meets B while A is still absent.
            table->append({{"kod", "B"}, {"nadradeny_kod", "A"}, {"suma", Value()}, {"text", "Žltý kôň"}});
            table->append({{"kod", "A"}, {"nadradeny_kod", "A"}, {"suma", 0}, {"text", Value()}});
        }
        database.add_relation({"chyba", "nadradeny", "chyba", "kod", "IRI"});
        pc.session.close_all();
    }

    /// Makes the company too large for that many bytes of archive.
    void grow(std::size_t size) {
        // Random bytes do not shrink when packed, so the archive grows by about this size; the
        // generator's fixed seed gives the same bytes for the same size each time.
        std::string bytes(size, '\0');
        std::ranges::generate(bytes, std::mt19937());
        pc.session.open_private("chyba")->set("obsah", Bytes{bytes});
    }

    using State = std::map<std::string, std::size_t>;
    /// A digest of each table's live rows, and of those of a tag.
    State state() {
        State digests;
        for (const char* name : {"partner", "chyba", "doklady", "riadky"}) {
            const auto table = pc.session.open_private(name);
            Names lines;
            for (const db::Row& row : table->collect(db::without_deleted())) {
                for (const auto& field : row.values()) lines.push_back(identity_key(field.value));
            }
            // Reading the rows through each tag makes a lost, renamed or incomplete index change
            // the digest too, even if the rows are the same.
            for (const db::Tag& tag : table->tags()) {
                table->set_order(tag.name);
                lines.push_back(text::join(test::lines_of(*table, "kod", db::without_deleted()), tag.name));
            }
            digests[name] = std::hash<std::string>()(text::join(lines, "\n"));
        }
        return digests;
    }

    /// Backs up, and then works on in every table.
    void back_up_and_go_on() {
        // The two snapshots must be taken right after the backup and right after the changes, as
        // tests compare tables with them. Clearing the messages leaves a test only those of its
        // restore.
        ASSERT_TRUE(engine->zalohadat());
        saved = state();
        go_on();
        pc.dialogs.messages.clear();
    }
    void go_on() {
        for (const char* name : {"partner", "doklady", "riadky"}) pc.session.open_private(name)->erase();
        // A new key on each call, N1, N2 and so on, keeps the primary tag kod from refusing the
        // row.
        pc.session.open_private("chyba")->append({{"kod", fmt::format("N{}", ++days)}});
        worked = state();
    }

    /// A new engine that reads the marker, with a user who agrees.
    bool restore(const std::string& source = "D:\\ZALOHA", const std::string& password = {}) {
        // Nothing about packing is set here: a packed set is restored only if the engine learns
        // lcipak and lzip from the marker. The yes goes to the front, ahead of answers a test has
        // queued.
        engine = make_engine();
        engine->cadrzaloha = source;
        engine->cpasszip = password;
        engine->lzakkontzal = false;
        pc.dialogs.answers.push_front(Button::yes);
        return engine->obnovadat();
    }

    void cut_short(const std::string& path) {
        const std::string native = pc.files.native(path);
        std::filesystem::resize_file(native, std::filesystem::file_size(native) - 5);
    }

    State saved;
    State worked;
    int days = 0;
};

TEST_F(Restore, EveryKindOfBackupGivesBackEveryRowAndTag) {
    struct Kind {
        bool packed, zip, whole_directory;
        const char* password = "";
    };
    for (const Kind kind :
         {Kind{false, false, false}, Kind{true, false, false}, Kind{true, true, false, "heslo"},
          Kind{true, false, true}, Kind{true, true, true}}) {
        SCOPED_TRACE(days);
        engine = make_engine();
        engine->lcipak = kind.packed;
        engine->lzip = kind.zip;
        engine->lbackup = kind.whole_directory;
        engine->cpasszip = kind.password;
        back_up_and_go_on();

        EXPECT_TRUE(restore("D:\\ZALOHA", kind.password));

        EXPECT_EQ(state(), saved);
        EXPECT_THAT(pc.dialogs.texts(), SizeIs(1));
        EXPECT_THAT(pc.session.aliases(), ElementsAre("datalist"));
    }
    EXPECT_THAT(rows_of("chyba", "kod, text"), ElementsAre("B|Žltý kôň", StartsWith("A|")));
    EXPECT_TRUE(pc.session.open_private("chyba")->is_null("suma"));
    EXPECT_THAT(pc.session.open_container("baza").relations(), SizeIs(1));
}

TEST_F(Restore, ASetThatCannotBeReadWholeChangesNothing) {
    const auto remove_copies = [&] {
        for (const auto& file : pc.files.list_files("D:\\ZALOHA", "*.dbf")) pc.files.remove(file.path);
    };
    // The bool chooses a packed set. riadky comes last in the engine's order, so damage to it
    // leaves the company untouched only if every copy is checked before the first table is
    // changed. A memo file has a header of 512 bytes, so 514 keeps the header and cuts the memos.
    const std::tuple<const char*, bool, std::function<void()>> faults[] = {
        {"the last copy is cut", false, [&] { cut_short("D:\\ZALOHA\\RIADKY.DBF"); }},
        {"a copy is no table", false, [&] { pc.files.write("D:\\ZALOHA\\RIADKY.DBF", "text"); }},
        {"a memo file is lost", false, [&] { pc.files.remove("D:\\ZALOHA\\CHYBA.FPT"); }},
        {"a memo file is cut", false,
         [&] { std::filesystem::resize_file(pc.files.native("D:\\ZALOHA\\CHYBA.FPT"), 514); }},
        {"no copy", false, remove_copies},
        {"a volume is cut", true, [&] { cut_short("D:\\ZALOHA\\firma_1.cab"); }},
        {"no volume", true, [&] { pc.files.remove("D:\\ZALOHA\\firma_1.cab"); }},
    };
    for (const auto& [what, packed, damage] : faults) {
        SCOPED_TRACE(what);
        engine = make_engine();
        engine->lcipak = packed;
        back_up_and_go_on();
        // What an earlier restore unpacked must not stand in for the set.
        pc.files.make_directory("TEMP\\ODZAL");
        pc.files.copy("riadky.dbf", "TEMP\\ODZAL\\riadky.dbf");
        damage();
        const auto before = live_files();

        EXPECT_FALSE(restore());

        EXPECT_TRUE(live_files() == before);
        EXPECT_THAT(pc.dialogs.texts(), ElementsAre(_, StartsWith("Zálohu ")));
    }
}

TEST_F(Restore, AnUnpackDirectoryThatIsNotEmptiedNeverLendsItsOldCopies) {
    engine->lcipak = true;
    back_up_and_go_on();
    pc.files.make_directory("D:\\ODZAL");
    pc.files.copy("riadky.dbf", "D:\\ODZAL\\stara.dbf");
    // With the doubled separator the directory is not emptied, so stara.dbf stays, and the restore
    // stops rather than read tables from there.
    engine->cadrrozpak = "D:\\\\ODZAL";

    EXPECT_FALSE(engine->obnovadat());

    EXPECT_EQ(state(), worked);
    EXPECT_THAT(names_in("D:\\ODZAL"), ElementsAre("STARA.DBF"));
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre(HasSubstr("nemožno vyprázdniť")));
}

TEST_F(Restore, EmptyingTheUnpackDirectoryKeepsVolumesWorkFilesAndSubdirectories) {
    for (const char* name : {"stara.dbf", "stara.fpt", "FIRMA_1.CAB", "zoznam.tmp.txt", "sub/vnutri.dbf"})
        test::write_file(installation / (std::string("FIRMA/TEMP/ODZAL/") + name), "x");

    // Volumes stay because a set may lie in this same directory when it is unpacked. Of the five
    // files only the two of the old table at the top level go.
    engine->vymazodzal();

    EXPECT_THAT(names_in(engine->cadrrozpak), ElementsAre("FIRMA_1.CAB", "ZOZNAM.TMP.TXT"));
    EXPECT_TRUE(pc.files.is_file(engine->cadrrozpak + "\\sub\\vnutri.dbf"));
}

TEST_F(Restore, WrongPasswordOrATableInUseStopsItUntilTheNextTry) {
    engine->lcipak = engine->lzip = true;
    engine->cpasszip = "heslo";
    back_up_and_go_on();

    EXPECT_FALSE(restore("D:\\ZALOHA", "cudzi"));
    {
        test::Workstation colleague(installation.drives);
        // riadky is the last table in turn, so the restore may already hold the others when it is
        // refused; opening partner afterwards checks that they were let go again.
        colleague.session.open("FIRMA\\riadky");
        EXPECT_FALSE(restore("D:\\ZALOHA", "heslo"));
        EXPECT_NO_THROW(colleague.session.open("FIRMA\\partner"));
    }
    EXPECT_EQ(state(), worked);
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre(_, HasSubstr("do inej inštalácie"), _,
                                                "S údajmi pracujú iní používatelia, obnova nie je možná..."));

    EXPECT_TRUE(restore("D:\\ZALOHA", "heslo"));
    EXPECT_EQ(state(), saved);
}

TEST_F(Restore, ATableThatRefusesItsRowsKeepsTheOldOnes) {
    back_up_and_go_on();
    // The copy accepts a second A, but the live table's primary tag on kod does not. chyba
    // therefore keeps all its worked rows while the other three tables are restored.
    pc.session.open_private("D:\\ZALOHA\\CHYBA")->append({{"kod", "A"}});

    EXPECT_FALSE(restore());

    saved["chyba"] = worked["chyba"];
    EXPECT_EQ(state(), saved);
    EXPECT_THAT(pc.dialogs.texts(),
                ElementsAre(_, StartsWith("Údaje tabuľky CHYBA sa nepodarilo prevziať.")));
}

TEST_F(Restore, ALostTableComesBackAndOneWithoutACopyOrBarredStays) {
    back_up_and_go_on();
    pc.session.remove_table("partner");
    pc.session.remove_table("D:\\ZALOHA\\RIADKY");
    // Only partner meets all conditions: chyba is barred by neobnov, riadky has no copy, and
    // doklady is not named in the template. None of this makes the restore fail.
    set_template({{{"alias", "PARTNER"}}, {{"alias", "CHYBA"}, {"neobnov", true}}, {{"alias", "RIADKY"}}});

    EXPECT_TRUE(restore());

    worked["partner"] = saved["partner"];
    EXPECT_EQ(state(), worked);
}

/// Notes the selector of each pass over the tables.
struct CountingEngine : zalohy {
    using zalohy::zalohy;
    bool pridajdata(std::string_view selector) override {
        passes.emplace_back(selector);
        return zalohy::pridajdata(selector);
    }
    std::vector<std::string> passes;
};

TEST_F(Restore, InakChoosesThePassesAndOnlyUnpackingRunsNone) {
    back_up_and_go_on();
    // Holds inak, llenrozpak and the passes expected. p2 runs the unnamed pass before prijem, so
    // the order of the characters does not set the order of the passes; x and P choose none, so
    // case counts.
    const std::tuple<std::optional<std::string>, bool, std::vector<std::string>> cases[] = {
        {std::nullopt, false, {""}},
        {"2pvydaj", false, {"", "prijem", "vydaj"}},
        {"p2", false, {"", "prijem"}},
        {"x", false, {}},
        {"P", false, {}},
        {std::nullopt, true, {}},
    };
    for (const auto& [inak, only_unpack, passes] : cases) {
        SCOPED_TRACE(inak.value_or("none"));
        CountingEngine counting(pc.runtime);
        counting.cadrzaloha = "D:\\ZALOHA";
        counting.lzakkontzal = true;
        counting.llenrozpak = only_unpack;
        counting.obnovadat(inak);
        EXPECT_EQ(counting.passes, passes);
    }
    EXPECT_EQ(state(), saved);
}

/// Puts a copy that was sent under another extension in place of the file that stands for it, and notes
/// each copy it is told of.
struct PreparingEngine : zalohy {
    using zalohy::zalohy;
    // zdrojtable comes without an extension. The file standing in is removed first so that its
    // name is free for the rename.
    void table_append_before(const std::string& zdrojtable) override {
        told.push_back(host::path::name(zdrojtable));
        if (!runtime().files.is_file(zdrojtable + ".DBX")) return;
        runtime().files.remove(zdrojtable + ".DBF");
        runtime().files.rename(zdrojtable + ".DBX", zdrojtable + ".DBF");
    }
    std::vector<std::string> told;
};

TEST_F(Restore, ASubclassPreparesEachCopyOnceBeforeAnyIsRead) {
    back_up_and_go_on();
    pc.files.rename("D:\\ZALOHA\\RIADKY.DBF", "D:\\ZALOHA\\RIADKY.DBX");
    // Text in place of a table makes the restore fail if this copy is opened before
    // table_append_before has run for it.
    pc.files.write("D:\\ZALOHA\\RIADKY.DBF", "not yet a table");
    PreparingEngine preparing(pc.runtime);
    preparing.cadrzaloha = "D:\\ZALOHA";
    preparing.lzakkontzal = true;

    EXPECT_TRUE(preparing.obnovadat());

    EXPECT_EQ(state(), saved);
    EXPECT_THAT(preparing.told, ElementsAre("PARTNER", "CHYBA", "DOKLADY", "RIADKY"));
}

/// Stops a restore at each of its changes to the disk in turn.
class InterruptedRestore : public Restore {
protected:
    struct Ending {
        bool interrupted;
        bool reported_success;
    };

    void at_each_change(const std::function<Ending(int nth)>& restore_until) {
        engine->lcipak = true;
        back_up_and_go_on();
        const auto before = live_files();

        // Has no upper limit: with a restore of n changes, rounds 1 to n are interrupted and round
        // n + 1 runs through, which ends the loop.
        for (int nth = 1;; ++nth) {
            SCOPED_TRACE(nth);
            // Each round starts from the same live files, with nothing left in TEMP that an
            // earlier round unpacked.
            std::filesystem::remove_all(installation / "FIRMA/TEMP");
            for (const auto& [name, bytes] : before)
                test::write_file(installation / ("FIRMA/" + name), bytes);
            const Ending ending = restore_until(nth);

            // After a reported success only saved passes. Otherwise each table may be old or
            // restored, independently of the others, but a digest that is neither means a
            // half-written table.
            State& allowed = ending.reported_success ? saved : worked;
            for (const auto& [table, digest] : state())
                ASSERT_THAT(digest, AnyOf(saved[table], allowed[table])) << table;
            ASSERT_TRUE(restore());
            ASSERT_EQ(state(), saved);
            if (!ending.interrupted) break;
        }
    }
};

TEST_F(InterruptedRestore, ADiskThatDiesLeavesEachTableOldOrRestored) {
    at_each_change([&](int nth) {
        pc.disk.plan(test::FaultyDisk::Fault::from_then_on, nth);
        const bool restored = restore();
        // Healed before the digests are read; otherwise state and the second restore would run on
        // the dead disk as well.
        pc.disk.heal();
        return Ending{.interrupted = pc.disk.struck(), .reported_success = restored};
    });
}

TEST_F(InterruptedRestore, AKillLeavesEachTableOldOrRestored) {
    at_each_change([&](int nth) {
        test::Child program([&] {
            pc.disk.on_change = [&](auto&&...) {
                // SIGKILL cannot be caught, so no destructor or cleanup runs and the disk stays as
                // it was at the nth change.
                if (--nth == 0) std::raise(SIGKILL);
            };
            if (!restore()) throw std::runtime_error("the restore failed");
        });
        const int status = program.wait();
        // Status 0 means the restore ran through, and 128 + SIGKILL, that is 128 + 9 = 137, that
        // it was killed. The exception above keeps a restore that merely fails from ending with 0.
        EXPECT_THAT(status, AnyOf(0, 128 + SIGKILL));
        return Ending{.interrupted = status == 128 + SIGKILL, .reported_success = status == 0};
    });
}

TEST_F(Restore, AFolderGivesUpEachSetOfVolumesOnlyOnceItIsRestored) {
    grow(9'000'000);
    engine->lcipak = true;
    back_up_and_go_on();
    // Only the signature of a cabinet: a set that is found but cannot be unpacked.
    pc.files.write("D:\\ZALOHA\\zla_1.cab", "MSCF");
    const auto receive = [&](const char* inak) {
        engine = make_engine();
        engine->lemail = engine->lcipak = true;
        engine->lmazftpin = false;
        return engine->obnovadat(inak);
    };

    EXPECT_FALSE(receive("x"));
    EXPECT_EQ(state(), worked);
    EXPECT_THAT(names_in("D:\\ZALOHA"), ElementsAre("DATZAL.MEM", "FIRMA_1.CAB", "FIRMA_2.CAB", "ZLA_1.CAB"));

    // False because of zla, yet the firma set is restored and only its two volumes are removed.
    EXPECT_FALSE(receive("2"));
    EXPECT_EQ(state(), saved);
    EXPECT_THAT(names_in("D:\\ZALOHA"), ElementsAre("DATZAL.MEM", "ZLA_1.CAB"));

    // A folder without archives of the kind expected passes nothing, and the last pass's result stands.
    go_on();
    engine = make_engine();
    engine->lemail = engine->lcipak = engine->lzip = true;
    engine->lretval = true;
    EXPECT_TRUE(engine->obnovadat());
    EXPECT_EQ(state(), worked);
}

TEST_F(Restore, ABackupGoesUpByFtpAndOnlyAWholeDownloadComesBack) {
    const test::FtpServer server;
    ftp_internet ftp(pc.runtime);
    log_in_to(ftp, pc.network, server);
    const auto by_ftp = [&] {
        engine = make_engine();
        engine->host.ftp = &ftp;
        engine->lftp = engine->lcipak = true;
    };
    grow(300'000);
    by_ftp();
    back_up_and_go_on();
    // A file that is no archive travels with the set; cutting it also fails the whole download,
    // and then nothing is restored.
    server.put("ftp/poznamka.txt", test::binary_content(100'000));
    const auto uploaded = server.tree();
    // Each failed try below must still leave the server's tree as it was: here, unlike where
    // lmazftpin is false, sources go only after a whole download.
    ftp.ldelsourceftp = true;

    for (const char* name : {"firma_1.cab", "poznamka.txt"}) {
        server.cut(name);
        by_ftp();
        EXPECT_FALSE(engine->obnovadat()) << name;
        EXPECT_EQ(state(), worked) << name;
        EXPECT_TRUE(server.tree() == uploaded) << name;
    }
    EXPECT_THAT(pc.dialogs.texts(), Contains("Prenos zo serveru bol prerušený..."));

    // No file has this name, so no transfer is cut any more.
    server.cut("another");
    by_ftp();
    EXPECT_TRUE(engine->obnovadat());
    EXPECT_EQ(state(), saved);
    EXPECT_THAT(server.tree(), IsEmpty());

    // What waits in the download directory is still restored when the server has nothing more.
    grow(1'000);
    by_ftp();
    engine->lmazftpin = false;
    engine->obnovadat();
    EXPECT_EQ(state(), saved);
}

TEST_F(Restore, AKeptDownloadDirectoryGivesUpItsWholeSetsAlsoWhenTheDownloadFails) {
    const test::FtpServer server;
    ftp_internet ftp(pc.runtime);
    log_in_to(ftp, pc.network, server);
    ftp.ldelsourceftp = true;
    const auto by_ftp = [&](const char* name = "firma") {
        engine = make_engine();
        engine->host.ftp = &ftp;
        engine->lftp = engine->lcipak = true;
        engine->lmazftpin = false;
        engine->cmenocab = name;
    };
    const auto waiting = [&] { return names_in("TEMP\\FTPIN"); };
    const auto on_server = [&] {
        Names names;
        for (const auto& [name, bytes] : server.tree()) names.push_back(name);
        return names;
    };

    // An earlier run fetched a set, and a table in use kept it from being restored.
    by_ftp();
    back_up_and_go_on();
    {
        test::Workstation colleague(installation.drives);
        colleague.session.open("FIRMA\\riadky");
        by_ftp();
        // The download itself succeeds and empties the server, so the set now lies only in
        // TEMP\FTPIN.
        EXPECT_FALSE(engine->obnovadat());
    }
    EXPECT_EQ(state(), worked);
    EXPECT_THAT(on_server(), IsEmpty());
    pc.dialogs.messages.clear();

    // No connection is possible now: the call returns false for the download but still restores
    // the set that waits.
    pc.network.ports.clear();
    by_ftp();
    EXPECT_FALSE(engine->obnovadat());
    EXPECT_EQ(state(), saved);
    EXPECT_THAT(waiting(), Not(Contains(EndsWith(".CAB"))));
    EXPECT_THAT(pc.dialogs.texts(), Contains("Prenos zo serveru bol prerušený..."));

    // A set of two volumes, of which the second is cut on the way, and a set of one.
    pc.network.ports[{"ftp.example", 21}] = server.port();
    grow(9'000'000);
    by_ftp();
    ASSERT_TRUE(engine->zalohadat());
    // Kept apart from saved, which the next backup overwrites: two_volumes belongs to firma and
    // saved to pobocka, so the state tells which set was restored.
    const State two_volumes = state();
    grow(1'000);
    by_ftp("pobocka");
    back_up_and_go_on();
    server.cut("firma_2.cab");

    // pobocka is whole and gets restored. firma_1 leaves the server but waits locally, as its set
    // still lacks firma_2, which stays on the server for the next run.
    by_ftp();
    EXPECT_FALSE(engine->obnovadat());
    EXPECT_EQ(state(), saved);
    EXPECT_THAT(waiting(), Contains("FIRMA_1.CAB"));
    EXPECT_THAT(waiting(), Not(Contains("FIRMA_2.CAB")));
    EXPECT_THAT(on_server(), ElementsAre("ftp/firma_2.cab"));

    server.cut("another");
    by_ftp();
    EXPECT_TRUE(engine->obnovadat());
    EXPECT_EQ(state(), two_volumes);
    EXPECT_THAT(waiting(), Not(Contains(EndsWith(".CAB"))));
    EXPECT_THAT(on_server(), IsEmpty());
}

/// A set of three diskettes, of which the first is in the drive.
class DisketteRestore : public Restore {
protected:
    DisketteRestore() {
        grow(3'000'000);
        engine->cadrzaloha = "A:\\ZALOHA";
        // During the backup each message brings the next diskette. hand_over replaces this
        // afterwards, so from then on only the diskettes a test names are inserted on request.
        pc.dialogs.on_message = [this](const host::Message&) { box.insert_next(); };
        back_up_and_go_on();
        box.insert(1);
        hand_over({});
    }

    /// The diskettes that the user inserts when asked for one.
    void hand_over(std::deque<int> numbers) {
        // The lambda uses up its own copy of the numbers, one for each request to change
        // diskettes; other messages take none, and with none left the drive stays as it is.
        pc.dialogs.on_message = [this, numbers](const host::Message& message) mutable {
            if (message.caption != "Výmena diskety" || numbers.empty()) return;
            box.insert(numbers.front());
            numbers.pop_front();
        };
    }

    DisketteBox box{installation.drives, pc};
};

TEST_F(DisketteRestore, TakesThemInOrderAndNothingOfAnEarlierSet) {
    // An earlier restore left a set of another name, with the rows as they are now.
    engine = make_engine();
    engine->cadrzaloha = engine->cadrrozpak;
    engine->cmenocab = "stara";
    engine->lcipak = true;
    ASSERT_TRUE(engine->zalohadat());
    // Asked for 2, the user gives 3, is told so and asked again, gives 2, and then 3 when it is
    // due.
    hand_over({3, 2, 3});

    EXPECT_TRUE(restore("A:\\ZALOHA"));

    EXPECT_EQ(state(), saved);
    const std::string second = "Vložte disketu označenú ako\rzáložná disketa č. 2 do mechaniky ";
    EXPECT_THAT(
        pc.dialogs.texts(),
        ElementsAre(_, second,
                    "Vložená disketa nie je disketa č. 2,ale č. 3\rvymeníte disketu a skúsite znovu ?",
                    second, HasSubstr("č. 3")));
}

TEST_F(DisketteRestore, GivingUpAMissingListOrANameThatLeadsElsewhereChangesNothing) {
    bool retval = true;
    engine->host.retval = &retval;
    hand_over({4});
    // The ok answers the request for a diskette, after which foreign diskette 4 is in the drive;
    // the no declines another try.
    pc.dialogs.answers = {Button::ok, Button::no};
    EXPECT_FALSE(engine->obnovadat());
    EXPECT_FALSE(retval);
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre(_, StartsWith("Vložená disketa neobsahuje údaje akt. firmy"),
                                                "Obnova údajov z diskety bola prerušená\u00A0..."));

    box.insert(1);
    pc.dialogs.person_present = false;
    EXPECT_FALSE(restore("A:\\ZALOHA"));

    box.insert(2);
    pc.files.remove("A:\\ZALOHA\\data.inf");
    box.insert(1);
    hand_over({2});
    EXPECT_FALSE(restore("A:\\ZALOHA"));
    EXPECT_THAT(pc.dialogs.texts().back(), HasSubstr("č. 2 chýba zoznam"));

    box.insert(1);
    // From TEMP\ODZAL two steps up lead to the live riadky.dbf. Seen from A:\ZALOHA the path ends
    // at A:\riadky.dbf, which is created next, so the refusal must come from the name and not from
    // a missing copy.
    pc.session.open_private("A:\\ZALOHA\\data.inf")->set("subor", "..\\..\\riadky.dbf");
    pc.files.write("A:\\riadky.dbf", "cudzí");
    EXPECT_FALSE(restore("A:\\ZALOHA"));
    EXPECT_THAT(pc.dialogs.texts().back(), HasSubstr("nie je názov súboru"));
    EXPECT_EQ(state(), worked);
}

TEST_F(Restore, AnOldDisketteWithoutMarkerAndListIsReadByTheFormsList) {
    back_up_and_go_on();
    const DisketteBox box(installation.drives, pc);
    pc.files.copy("D:\\ZALOHA\\RIADKY.DBF", "A:\\RIADKY.DBF");
    db::Cursor& databazy = pc.session.create_cursor("databazy", db::parse_fields("daba C(12)"));
    for (const char* name : {"INY.DBF", "RIADKY.DBF"}) databazy.append({{"daba", name}});
    // Hides INY.DBF, which is not on the diskette: the list must be read through its filter, and
    // RIADKY.DBF is then the one table restored.
    databazy.set_filter("daba = 'R'");

    EXPECT_TRUE(restore("A:\\"));

    worked["riadky"] = saved["riadky"];
    EXPECT_EQ(state(), worked);
}

TEST_F(Restore, ConfirmationAsksByTheMarkerAndRefusesWhatAnOlderVersionPacked) {
    back_up_and_go_on();
    pc.files.make_directory("D:\\STARA");
    db::save_variables(pc.files, "D:\\STARA\\DATZAL.MEM", {{"datpak", Value(true)}});
    pc.dialogs.choices = {"D:\\ZALOHA", "D:\\STARA"};
    engine->limport = true;

    EXPECT_TRUE(engine->kontroladisku());
    EXPECT_TRUE(engine->lpovolobnovu);
    EXPECT_FALSE(engine->kontroladisku());
    // No choice is left, so the directory name is empty. The call returns true all the same;
    // lpovolobnovu, not the result, says whether a restore is allowed.
    EXPECT_TRUE(engine->kontroladisku());
    EXPECT_FALSE(engine->lpovolobnovu);

    EXPECT_THAT(
        pc.dialogs.texts(),
        ElementsAre(MatchesRegex("Dáta boli na diskovú jednotku uložené\n dňa 12.03.(20)?25 o 10:30:00\r\r"
                                 "Skutočne ich chcete importovať \\?"),
                    StartsWith("Údaje boli skomprimované staršou"),
                    "Adresár \rsa na zvolenom disku nenachádza."));
}

}  // namespace
}  // namespace virmo::backup
