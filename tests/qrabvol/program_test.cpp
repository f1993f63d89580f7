/*
 * Runs the backup program as a process of its own against a sample company and judges it by its
 * exit status, its messages and the files it leaves on drive D. A test usually writes the settings
 * with configure, calls start, and then compares marker and rows in the target with the live
 * tables. The rotation test with a fixed date calls run_program in the test's own process instead,
 * since it needs to set the clock. Desktop supplies a display for the test that has to see and
 * answer windows.
 */
#include "qrabvol/program.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <set>
#include <thread>

#include "backup/marker.h"
#include "frame/company_list.h"
#include "support/automatic_backup.h"
#include "support/sample_company/sample_company.h"
#include "support/workstation.h"

namespace virmo::qrabvol {
namespace {

using namespace testing;
using namespace std::chrono_literals;

/// An X server of the test's own, and the user who sits at it.
class Desktop {
public:
    // The server is already starting when this body runs, because server_ is a member; the body
    // only waits until the display number is known.
    Desktop() {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        // The closing newline shows that the number is complete; without that check a half-written
        // "9" of "99" could be taken for the display.
        while (!std::filesystem::exists(number_file_) || !test::read_file(number_file_).ends_with('\n')) {
            if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("Xvfb did not start");
            std::this_thread::sleep_for(10ms);
        }
        name_ = ":" + text::lines(test::read_file(number_file_))[0];
    }

    /// Starts the program on this display.
    test::Child start(test::Command command) const {
        // The command is a copy, so the caller's own command stays without a display.
        command.environment["DISPLAY"] = name_;
        return test::Child([&] { test::become(command); });
    }

    /// Waits for a window of the program to appear, and does this with it.
    test::Outcome with_window(const std::string& actions) const {
        // The line is split at spaces, so no single argument within `actions` may contain one. The
        // timeout ends the synchronous search after 60 seconds if no window appears, and the
        // status is then not 0.
        return test::run({.words = text::split(
                              "timeout 60 xdotool search --sync --onlyvisible --class virmo " + actions, " "),
                          .environment = {{"DISPLAY", name_}, {"LC_ALL", "C.UTF-8"}}});
    }

private:
    // The order of these members matters: the server's start needs number_file_, which needs
    // scratch_. Destruction runs backwards, so server_ goes before the directory it writes to.
    test::Scratch scratch_;
    std::string number_file_ = scratch_ / "display";
    std::string name_;
    test::Child server_{[this] {
        // Xvfb picks a free display and writes its number to descriptor 1, which the shell has
        // redirected to the file passed as $0. With exec the shell becomes Xvfb, so the child held
        // here is the server itself and not a shell around it.
        test::become({{"sh", "-c", R"(exec Xvfb -displayfd 1 -noreset -nolisten tcp -nolisten unix > "$0")",
                       number_file_}});
    }};
};

class Program : public Test {
protected:
    Program() { test::install_sample_company(pc.runtime, "FIRMA", 2000); }

    // The defaults go in front, so a test's own line for the same name comes later and prevails:
    // with "e_zdisk = 'X'" added, the program aims at X:\ZALOHA\FIRMA.
    void configure(std::vector<std::string> lines = {}) {
        lines.insert(lines.begin(), {"e_zaut = 'FIRMA'", "e_zdisk = 'D'"});
        test::write_settings(drives, lines);
    }
    test::Outcome start() { return test::run(command); }

    bool has_marker(const std::string& directory) {
        return backup::read_marker(pc.files, backup::marker_in(directory)).has_value();
    }

    // The live side is read without its deleted rows but the copy is read whole, so a deleted row
    // carried into the backup counts as a difference. A failed ASSERT leaves only this helper; the
    // calling test goes on.
    void expect_live_rows_in(const std::string& directory) {
        for (const std::string table : {"partner", "doklady", "pdennik", "skl_poh", "osnova"}) {
            const auto live =
                test::lines_of(*pc.session.open_private("FIRMA\\" + table), "", db::without_deleted());
            // Two empty tables would compare equal and prove nothing.
            ASSERT_THAT(live, Not(IsEmpty()));
            ASSERT_TRUE(test::lines_of(*pc.session.open_private(directory + "\\" + table)) == live) << table;
        }
    }

    test::Drives drives;
    test::Workstation pc{drives};
    const test::Command command = test::unattended(QRABVOL_PATH, drives);
    const std::string target = "D:\\ZALOHA\\FIRMA";
};

TEST_F(Program, PlainBackupHoldsTheLiveRowsAndAnotherProgramReadsIt) {
    // Lower case and surrounding blanks must still lead to the company FIRMA and to a target named
    // in capitals.
    configure({"e_zaut = ' firma '"});
    const auto before = test::read_tree(drives / "c/VIRMO/FIRMA");

    EXPECT_THAT(start(), FieldsAre(0, "", "Zálohovanie bolo ukončené...\n"));

    EXPECT_TRUE(has_marker(target));
    expect_live_rows_in(target);
    EXPECT_THAT(pc.files.list_files(target, "*.cdx"), IsEmpty());
    EXPECT_FALSE(pc.files.is_file(target + "\\jdennik.dbf"));
    EXPECT_TRUE(test::read_tree(drives / "c/VIRMO/FIRMA") == before);
    // dbfread gives None for an empty number, hence the `or 0` before summing.
    EXPECT_EQ(test::python(
                  "import sys, dbfread; print(sum(r['MA_DAT'] or 0 for r in dbfread.DBF(sys.argv[1])) > 0)",
                  {pc.files.native(target + "\\pdennik.dbf")}),
              "True\n");
}

TEST_F(Program, WithoutADisplayOrATransferItLoadsNeitherTheWindowsNorTheNetwork) {
    configure();
    test::Command traced = command;
    // Makes the dynamic loader of glibc report on standard error the files it loads.
    traced.environment["LD_DEBUG"] = "files";

    const test::Outcome outcome = test::run(traced);

    EXPECT_EQ(outcome.status, 0);
    // Shows that the trace was really written; on an empty trace the check for absent libraries
    // would pass by itself.
    EXPECT_THAT(outcome.err, HasSubstr("libc.so"));
    EXPECT_THAT(outcome.err, Not(AnyOf(HasSubstr("Qt6"), HasSubstr("libX11"), HasSubstr("virmo_windows"),
                                       HasSubstr("libcurl"))));
}

TEST_F(Program, PackedBackupUnpacksWithOtherPrograms) {
    configure({"e_zpak = .T."});

    ASSERT_EQ(start().status, 0);

    // The archive and the marker must be all there is: no loose table may stay beside them.
    EXPECT_THAT(test::read_tree(drives / "d/ZALOHA/FIRMA"),
                ElementsAre(Key("DATZAL.MEM"), Key("firma_1.cab")));
    const std::string volume = drives / "d/ZALOHA/FIRMA/firma_1.cab";
    test::output_of({"cabextract", "-d", drives / "d/cabextract", volume});
    test::output_of({"7z", "x", "-o" + drives / "d/7z", volume});
    expect_live_rows_in("D:\\cabextract");
    // Two independent unpackers have to agree on names and bytes, so the archive does not depend
    // on the leniency of one of them.
    EXPECT_TRUE(test::read_tree(drives / "d/7z") == test::read_tree(drives / "d/cabextract"));
}

TEST_F(Program, RotatesByTheMachinesDate) {
    for (const auto& [rotation, format] : {std::pair("2", "+.%u"), std::pair("3", "+.%d")}) {
        // Rotation 2 appends the weekday from 1 to 7 and rotation 3 the day of the month in two
        // digits, so on Friday the 9th the suffixes are ".5" and ".09".
        const auto todays = [&, format = format] {
            return target + text::lines(test::output_of({"date", format}))[0];
        };
        configure({std::string("e_zozn = ") + rotation});
        const std::string before_midnight = todays();

        EXPECT_EQ(start().status, 0);
        // The day may change during the run, so the directory of the day before the start and that
        // of the day after the end are both accepted.
        EXPECT_TRUE(has_marker(before_midnight) || has_marker(todays()));
    }
}

TEST_F(Program, SundayIsSevenAndDaysHaveTwoDigits) {
    for (const auto& [rotation, suffix] : {std::pair("2", ".7"), std::pair("3", ".05"), std::pair("4", "")}) {
        configure({std::string("e_zozn = ") + rotation});
        test::Workstation scheduler(drives, "QRABVOL");
        // 5 January 2025 was a Sunday, so one date covers both edge cases: weekday 7 and a day
        // below ten. Rotation 4 adds no suffix.
        scheduler.clock.set(DateTime(Date(2025, 1, 5)));

        EXPECT_EQ(run_program(scheduler.runtime), Outcome::complete);
        EXPECT_TRUE(has_marker(target + suffix)) << suffix;
    }
}

TEST_F(Program, ASingleEntryCompanyGetsItsOwnTables) {
    frame::zapiszoznam(pc.runtime, "FIRMA", "", "J", "Živnosť");
    configure();

    ASSERT_EQ(start().status, 0);
    EXPECT_TRUE(pc.files.is_file(target + "\\doklady.dbf"));
    // The sample directory does hold a pdennik, as the other tests read it; it is the entry "J" in
    // the company list that keeps it out of the backup.
    EXPECT_FALSE(pc.files.is_file(target + "\\pdennik.dbf"));
}

TEST_F(Program, EachConfigurationFaultEndsWithStatusTwoAndWritesNothing) {
    // The cases build on each other and must keep this order. The first needs a drive without
    // settings; the third puts the right company back before moving its directory away. FIRMA
    // stays moved after that, so the last two also show that a bad company list is reported ahead
    // of a missing directory.
    const std::pair<std::function<void()>, const char*> faults[] = {
        {[] {}, "Nemáte nadefinovanú konfiguráciu"},
        {[&] { configure({"e_zaut = 'FIR'"}); }, "Chýba zoznam firiem"},
        {[&] { configure(), pc.files.rename("FIRMA", "MOVED"); }, "Zdrojový adresár nie je správne"},
        {[&] { pc.files.write("firmy.mem", "damaged"); }, "Chýba zoznam firiem"},
        {[&] { pc.files.remove("firmy.mem"); }, "Chýba zoznam firiem"},
    };
    for (const auto& [cause, message] : faults) {
        cause();
        EXPECT_THAT(start(), FieldsAre(2, "",
                                       AllOf(HasSubstr(message),
                                             HasSubstr("spustite Administráciu systému a nastavte !"))));
    }
    // Checked once after the loop, so it covers all the cases together.
    EXPECT_TRUE(std::filesystem::is_empty(drives / "d"));
}

TEST_F(Program, AFailedBackupEndsWithStatusOneAndWithoutTheNotice) {
    const auto before = test::read_tree(drives / "c/VIRMO/FIRMA");
    const auto fails_with = [](const char* text) {
        return FieldsAre(1, "", AllOf(HasSubstr(text), Not(HasSubstr("bolo ukončené"))));
    };

    configure({"e_zdisk = 'X'"});
    EXPECT_THAT(start(), fails_with("Nie je možné vytvoriť adresár X:\\ZALOHA\\FIRMA"));

    configure({"e_zdisk = ''"});
    EXPECT_THAT(start(), fails_with("Nie je možné vytvoriť adresár :\\ZALOHA\\FIRMA"));

    // Drive C with the directory VIRMO makes the target C:\VIRMO\FIRMA, which is the company's
    // live directory; the comparison below shows that the refusal comes before anything there is
    // touched.
    configure({"e_zdisk = 'C'", "e_zadr = 'VIRMO'"});
    EXPECT_THAT(start(), fails_with("obsahuje aktuálne údaje"));
    EXPECT_TRUE(test::read_tree(drives / "c/VIRMO/FIRMA") == before);

    configure();
    // The test's own session keeps the table open exclusively while the program runs, so one table
    // cannot be copied and the backup must end without a marker.
    pc.session.open("FIRMA\\pdennik", db::Sharing::exclusive);
    EXPECT_THAT(start(), fails_with("nepodarilo"));
    EXPECT_FALSE(has_marker(target));
}

TEST_F(Program, WithADisplayAFaultWaitsInAMessageBoxAndTheNoticeClosesItself) {
    const Desktop desktop;

    test::Child unconfigured = desktop.start(command);
    EXPECT_EQ(desktop.with_window("getwindowname").out, "VIRMO - automatické zálohovanie\n");
    // No window manager is started on this display, so the box is given the focus explicitly
    // before Return is sent. Only this key lets the program end with its status 2.
    ASSERT_EQ(desktop.with_window("windowfocus --sync key --window 0 Return").status, 0);
    EXPECT_EQ(unconfigured.wait(), 2);

    configure();
    test::Child configured = desktop.start(command);
    // No key is sent this time: wait can return only because the notice closes by itself.
    EXPECT_EQ(desktop.with_window("getwindowname").status, 0);
    EXPECT_TRUE(has_marker(target)) << "the notice comes after the backup";
    EXPECT_EQ(configured.wait(), 0);
}

// A packed run writes over the staged copies of the run before, which are made longer here than any copy:
// what it packs is still exactly its own copies.
TEST_F(Program, KilledAtAnyMomentItLeavesNoMarkerOverAnIncompleteBackup) {
    const std::string staging = drives / "c/VIRMO/TEMP/ZAZAL";
    const auto lengthen_staged_copies = [&] {
        if (!std::filesystem::is_directory(staging)) return;
        for (const auto& [name, bytes] : test::read_tree(staging))
            test::write_file(staging + "/" + name, bytes + std::string(20'000, 'x'));
    };
    for (const bool packed : {false, true}) {
        configure(packed ? std::vector<std::string>{"e_zpak = .T."} : std::vector<std::string>{});
        const auto expect_live_rows_in_target = [&] {
            if (!packed) return expect_live_rows_in(target);
            // Clears what was unpacked earlier; otherwise an old file could stand in for one
            // missing from the archive.
            std::filesystem::remove_all(drives / "e");
            test::output_of(
                {"cabextract", "-q", "-d", drives / "e/OUT", drives / "d/ZALOHA/FIRMA/firma_1.cab"});
            expect_live_rows_in("E:\\OUT");
        };
        const auto live = test::read_tree(drives / "c/VIRMO/FIRMA");
        const auto begin = std::chrono::steady_clock::now();
        ASSERT_EQ(start().status, 0);
        // The time of one complete run sets the scale for the kills below. Its file count serves
        // as the measure of a whole backup.
        const auto duration = std::chrono::steady_clock::now() - begin;
        const std::size_t files = test::read_tree(drives / "d").size();

        constexpr int moments = 20;
        for (int moment = 1; moment <= moments; ++moment) {
            // Happens before moments 1, 4, 7 and so on up to 19, so packed runs meet both
            // lengthened copies and those a killed run left.
            if (packed && moment % 3 == 1) lengthen_staged_copies();
            test::Child program([&] { test::become(command); });
            // Spreads the kills evenly over a run: if a full one took 2 s, moment 5 kills after
            // 0.5 s and moment 20 after the whole 2 s.
            std::this_thread::sleep_for(duration * moment / moments);
            program.kill();
            // A missing marker is a fair result of a kill. A marker, whether from this run or left
            // by an earlier one, promises a whole backup, so only then are the files counted and
            // the rows compared.
            if (has_marker(target)) {
                ASSERT_EQ(test::read_tree(drives / "d").size(), files) << packed;
                expect_live_rows_in_target();
            }
        }

        EXPECT_TRUE(test::read_tree(drives / "c/VIRMO/FIRMA") == live);
        lengthen_staged_copies();
        EXPECT_EQ(start().status, 0);
        EXPECT_EQ(test::read_tree(drives / "d").size(), files) << "nothing of the killed runs is left";
        if (packed) {
            expect_live_rows_in_target();
            const auto staged = test::read_tree(staging);
            EXPECT_TRUE(test::read_tree(drives / "e/OUT") == staged) << "packed as staged";
            // Back to a plain run, whose copies are compared with the staged ones. Its marker has
            // no counterpart in the staging directory and is taken out first.
            configure();
            ASSERT_EQ(start().status, 0);
            auto copies = test::read_tree(drives / "d/ZALOHA/FIRMA");
            copies.erase("DATZAL.MEM");
            EXPECT_TRUE(copies == staged) << "staged as a plain run copies";
        }
    }
}

TEST_F(Program, ATableThatAColleagueIsWritingIsCopiedWithoutTornRows) {
    // In every row the street, the town and the note belong together.
    const auto version = [](int n) -> db::Values {
        // All three fields derive from n, so the street alone is enough to rebuild the row that
        // belongs to it. The note changes its length as well: n = 100 gives 1 + 3700 % 3000 = 701
        // dots and then "100".
        const std::string name = std::to_string(n);
        return {{"ulica", name}, {"mesto", name}, {"poznamka", std::string(1 + n * 37 % 3000, '.') + name}};
    };
    // Every row must follow the pattern before the first backup, since the colleague reaches the
    // rows only one by one.
    pc.session.open_private("FIRMA\\partner")->set_all(version(0));
    test::Child colleague([&] {
        test::Workstation other(drives);
        other.session.storage.patience = 30s;
        db::Cursor& partner = other.session.open("FIRMA\\partner");
        for (int n = 1;; ++n) {
            // Record numbers start at 1. With 50 records n = 1 goes to row 2, n = 49 to row 50 and
            // n = 50 to row 1, so the rows are rewritten in turn.
            partner.go(1 + n % partner.record_count());
            partner.set(version(n));
        }
    });
    configure();

    std::set<std::string> seen;
    for (int run = 0; run < 8; ++run) {
        ASSERT_THAT(start(), FieldsAre(0, _, _));
        for (const db::Row& row : pc.session.open_private(target + "\\partner")->collect()) {
            const db::Values expected = version(std::stoi(row.trimmed("ulica")));
            for (const auto& [field, value] : expected) ASSERT_EQ(row.trimmed(field), value.text());
            seen.insert(row.trimmed("ulica"));
        }
    }
    // Without concurrent writes each run would find only version 0, and the test would pass
    // without having tried anything.
    EXPECT_GT(seen.size(), 20U) << "the colleague was writing";
}

}  // namespace
}  // namespace virmo::qrabvol
