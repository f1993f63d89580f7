/*
 * Starts programs over a test installation and checks the environment they get, the files they
 * take settings and updates from, and what is left once they end. What a start should find is put
 * on the disk first, then workstation() runs the start, and the disk or the variables are looked
 * at afterwards. The fixture's own machine shares the drives with the workstations, so it sees
 * what they changed. The last tests need no started program and ask getsystem and the machine
 * facts directly.
 */
#include "frame/startapp.h"

#include "frame/getsystem.h"
#include "platform/archive/volumes.h"
#include "platform/db/variable_file.h"
#include "support/errors.h"
#include "support/installation/installation.h"
#include "support/process.h"
#include "support/program_file.h"

namespace virmo::frame {
namespace {

using namespace testing;
using test::AppWorkstation;
using test::Workstation;

class StartUp : public Test {
protected:
    /// Leaves an update archive with these files in the folder UPDATE.
    void send_update_archive(const std::map<std::string, std::string>& contents) {
        std::vector<std::string> sources;
        for (const auto& [name, bytes] : contents) {
            sources.push_back("C:\\TEMP\\" + name);
            files.write(sources.back(), bytes);
        }
        files.make_directory("UPDATE");
        // The limit is far above what the tests send, so the set is the one volume virmo_1.cab
        // that they look for.
        archive::pack_volumes(files, "UPDATE\\virmo", sources, 100'000);
    }

    // Comes first because the machine works on its drives, and files refers into the machine;
    // another order would use members not yet built.
    test::Installation installation;
    test::Machine machine{installation.drives};
    host::Files& files = machine.files;
};

TEST_F(StartUp, GivesTheProgramItsEnvironment) {
    AppWorkstation pc = installation.workstation("QRABVOL");

    // The values are read through expressions, the way programs reach them. DTOC shows the day
    // first and the full year, and 1 January 1900 counts as an empty date.
    const std::pair<const char*, Value> expected[] = {
        {"cdabaini", "QRABVINI"},
        {"e_cesta", "C:\\VIRMO"},
        {"e_expdrive", "C:"},
        {"zac_ob", Date(2025, 1, 1)},
        {"kon_ob", Date(2025, 3, 12)},
        {"lerror", true},
        {"e_zadr", "ZALOHA"},
        {"oapp.caktappl", "QRABVOL"},
        {"oapp.cdirhwprofil", "C:\\VIRMO\\hwprofily\\PC1"},
        {"oapp.cwintempadr", "C:\\TEMP\\"},
        {"oapp.caktver_cis", "5.0.1.1"},
        {"oapp.nwinpruh", 16640448},
        {"DTOC(kon_ob)", "12.03.2025"},
        {"emptydat({^1900-01-01})", true},
    };
    for (const auto& [expression, value] : expected)
        EXPECT_EQ(pc.session.evaluate(expression), value) << expression;
    // The start has to close every table it opened and stay silent.
    EXPECT_THAT(pc.session.aliases(), IsEmpty());
    EXPECT_THAT(pc.dialogs.messages, IsEmpty());
}

TEST_F(StartUp, KeepsWhatTheMainProgramPrepared) {
    // This runs on the bare workstation before the start, in the place of a main program that sets
    // variables and defines programs of its own.
    AppWorkstation pc = installation.workstation("UCTO", [](Workstation& before) {
        before.runtime.variables.set("e_cesta", "D:\\VIRMO");
        before.runtime.variables.set("lciniesamapp", true);
        before.runtime.variables.set("druc", "J");
        before.runtime.define_program("lncap", [](Arguments) { return "mine"; });
    });

    EXPECT_EQ(pc.oapp.cdirhwprofil, "D:\\VIRMO\\hwprofily\\PC1");
    EXPECT_TRUE(pc.variables.flag("lciniesamapp"));
    // Not everything is kept: the start puts its own value over this one.
    EXPECT_EQ(pc.variables.text("druc"), "P");
    EXPECT_EQ(pc.runtime.run_program("lncap", {"text"}), Value("mine"));
}

TEST_F(StartUp, PayrollGetsNoBarcodeGenerators) {
    for (const auto& [program, has_them] : {std::pair{"UCTO", true}, {"TORK", false}, {"MIRT", false}}) {
        AppWorkstation pc = installation.workstation(program);
        EXPECT_EQ(pc.variables.object("lofbc") != nullptr, has_them) << program;
        EXPECT_EQ(pc.variables.object("pofbc") != nullptr, has_them) << program;
    }
}

TEST_F(StartUp, SavedSettingsOfTheMachineWinAndADamagedFileIsSkipped) {
    files.make_directory("hwprofily\\PC1");
    // The same file in two folders shows the order: the profile folder of the machine, with F:,
    // wins over the system folder, with E:.
    db::save_variables(files, "C:\\WINDOWS\\SYSTEM32\\e_expdrive.mem", {{"e_expdrive", Value("E:")}});
    db::save_variables(files, "C:\\WINDOWS\\SYSTEM32\\e_eprinters.mem", {{"e_prdefa", Value("Laser")}});
    db::save_variables(files, "hwprofily\\PC1\\e_expdrive.mem", {{"e_expdrive", Value("F:")}});
    // Would win over the system folder if it could be read. It is skipped without an error, so
    // Laser remains.
    files.write("hwprofily\\PC1\\e_eprinters.mem", "not a file of variables");
    db::save_variables(files, "e_updwar.mem", {{"e_updwar", Value(1)}});

    AppWorkstation pc = installation.workstation();

    EXPECT_EQ(pc.variables.text("e_expdrive"), "F:");
    EXPECT_EQ(pc.variables.text("e_prdefa"), "Laser");
    EXPECT_EQ(pc.variables.number("e_updwar"), 1);
}

TEST_F(StartUp, FoldersClosedToThisUserAreSkipped) {
    struct : host::PosixFileSystem {
        // Asking about anything below these folders throws, where a missing file would merely be
        // reported as absent. The start must survive both.
        std::optional<host::FileStatus> status(const std::string& path) override {
            if (text::contains(path, "/hwprofily/") || text::contains(path, "/FORMS/"))
                fail(Errc::access_denied, "Cannot reach {}", path);
            return PosixFileSystem::status(path);
        }
    } disk;
    // Works on the same drives through the restricted disk, so the file written below by the
    // fixture is visible to it.
    host::Files restricted(disk, installation.drives.directory(), installation.drives / "c/VIRMO");
    runtime::Runtime runtime({restricted, machine.clock, machine.dialogs, machine.programs, machine.network},
                             "QRABVOL");
    files.write("VIRMOINI.ini", "e_zaut = 'FIRMA'");

    startapp app(runtime);

    // The closed folders cost only what lies in them: the installation's settings, the defaults
    // and further sets still come through.
    EXPECT_EQ(runtime.variables.text("e_zaut"), "FIRMA");
    EXPECT_EQ(runtime.variables.text("e_expdrive"), "C:");
    EXPECT_TRUE(app.deklarpublic("ucetini"));
}

TEST_F(StartUp, TakesTheVersionAndTheHelpFromTheFilesBesideIt) {
    // The third part of the version is split after its first digit, so 317 becomes 3.17.
    files.write("ucto.exe", test::program_file({.file_version = "5.2.317"}));
    // Stays empty, as nothing in it is needed for the help to be found.
    files.write("ehelpweb.exe", "");
    files.write("VIRMOINI.ini", "e_updhlp = 2\r\n");

    AppWorkstation pc = installation.workstation("UCTO");

    EXPECT_EQ(pc.oapp.caktver_cis, "5.2.3.17");
    EXPECT_EQ(pc.oapp.caktver_dat, files.status("ucto.exe")->modified.date());
    EXPECT_TRUE(pc.oapp.lwebhelp);
    EXPECT_EQ(pc.oapp.chelpdir, "file://C:\\VIRMO\\HTMHELP\\");
}

TEST_F(StartUp, AppliesOneUpdateAtATimeTheProgramBeforeTheArchive) {
    // The three contents tell the steps apart: first is in place, second waits as a program and
    // third in the archive.
    send_update_archive({{"virmo.exe", "third"}, {"zostava.frx", "report"}});
    files.write("virmo.exe", "first");
    // Capitals on purpose: the update must replace virmo.exe and not lay a second file beside it,
    // which a disk that tells case apart would allow.
    files.write("UPDATE\\VIRMO.EXE", "second");

    installation.workstation();
    EXPECT_EQ(files.read("virmo.exe"), "second");
    // The program is used up by the first start, and the archive is left for the next.
    EXPECT_THAT(test::read_tree(installation / "UPDATE"), ElementsAre(Key("virmo_1.cab")));

    installation.workstation();
    // The whole tree is compared, so neither the archive nor a working file may remain.
    EXPECT_THAT(test::read_tree(installation / ""),
                ElementsAre(Pair("virmo.exe", "third"), Key("zostava.frx")));
}

TEST_F(StartUp, AnUpdateThatFailsStaysAndChangesNothing) {
    files.write("virmo.exe", "first");
    send_update_archive({{"virmo.exe", std::string(500, 'x')}});
    std::string volume = files.read("UPDATE\\virmo_1.cab");
    // One changed bit in the last byte is enough to make the archive unusable.
    volume.back() ^= 1;
    files.write("UPDATE\\virmo_1.cab", volume);

    auto before = test::read_tree(installation / "");
    installation.workstation();
    EXPECT_EQ(test::read_tree(installation / ""), before);

    files.write("UPDATE\\virmo.exe", "second");
    before = test::read_tree(installation / "");
    // The first change to the disk succeeds and the second fails, so the start has to take back
    // what it had begun. The waiting update stays in UPDATE for another try.
    installation.workstation("UCTO", [](Workstation& pc) { pc.disk.plan(test::FaultyDisk::Fault::once, 2); });
    EXPECT_EQ(test::read_tree(installation / ""), before);
}

TEST_F(StartUp, UnexpectedErrorsGoToTheErrorProgram) {
    AppWorkstation pc = installation.workstation();

    pc.runtime.guarded([] { fail(Errc::disk_full, "No room"); });

    EXPECT_THAT(pc.dialogs.texts(), ElementsAre("Chyba č. 56: No room"));
}

// Counts the requests to close and never obeys them.
struct StubbornForm : runtime::Form {
    using Form::Form;
    void request_close() override { ++requests; }
    int requests = 0;
};

TEST_F(StartUp, ShutDownGetsPastAFormThatRefusesAndLeavesNothingOpen) {
    Workstation pc(installation.drives);
    // Declared outside the block, so the form is still alive while the program shuts down and asks
    // it to close.
    StubbornForm form(pc.runtime, "stubborn");
    {
        // The end of the block destroys this object, and that is the shutdown under test. All that
        // follows in the block is there to be cleaned up.
        const startapp app(pc.runtime);
        form.activate();
        pc.session.create_cursor("userfind", db::parse_fields("meno C(10)"));
        pc.runtime.screen.menu_bar = runtime::Menu{{"Systém"}};
        pc.files.change_directory("C:\\TEMP");
    }

    // The shutdown asks a hundred times and then goes on without the form, where waiting for it
    // would never end.
    EXPECT_EQ(form.requests, 100);
    EXPECT_THAT(pc.session.aliases(), IsEmpty());
    EXPECT_THAT(pc.runtime.screen.menu_bar.get(), IsEmpty());
    EXPECT_EQ(pc.files.current_directory(), "C:\\VIRMO");
    EXPECT_FALSE(pc.runtime.shutdown_handler);
    // The name must be gone from the runtime, or later code would reach an object that no longer
    // exists.
    EXPECT_FAILS(oapp(pc.runtime), Errc::unknown_name);
    EXPECT_THAT(test::read_tree(installation / ""), IsEmpty());
}

TEST_F(StartUp, SystemFactsAreThoseThatTheMachinesOwnToolsReport) {
    Workstation pc(installation.drives);
    const getsystem system(pc.runtime);
    const auto shell = [](const std::string& command) {
        return text::lines(test::output_of({"sh", "-c", command})).at(0);
    };

    EXPECT_EQ(system.getusername(), shell("id -un"));
    // The name up to its first dot, in capitals.
    EXPECT_EQ(system.getcomputername(), shell("uname -n | cut -d. -f1 | tr a-z A-Z"));
    // Only the first two parts of the release count: "Linux 6.1.0" gives "Linux 6.1".
    EXPECT_EQ(system.getwinversion(1), shell("uname -sr | cut -d. -f1,2"));
    EXPECT_EQ(system.getwinsysdir(), "");
    EXPECT_EQ(system.getvolumename("Q:\\"), "0");
    // The highest bit is set, so a conversion through a signed number would come back negative.
    EXPECT_EQ(getsystem::str2long(getsystem::long2str(0x80010203)), 0x80010203);
}

TEST_F(StartUp, DatesAreWrittenInTheWordsOfTheirRegionOnceTheFunctionIsDeclared) {
    Workstation pc(installation.drives);
    pc.clock.set(DateTime(Date(2024, 3, 5), 10));
    // The region that the numbers 0 and 1024 stand for in the calls below.
    pc.runtime.service<host::MachineFacts>().user_locale = host::locale::english_uk;
    // The name means nothing to expressions until getdateformat has been called.
    EXPECT_FAILS(pc.session.evaluate("GetDateFormat(0, 0, .F., 'd')"), Errc::unknown_name);

    EXPECT_TRUE(getsystem(pc.runtime).getdateformat());

    // A day before the month changes the word: "5. marca", but "marec 2024" without one. A date
    // given as 0 or .NULL. is today's by the clock set above. 2147483649 is 1 with the top bit
    // added and still gives the short form. Two apostrophes inside quoted text give one. The
    // answer is empty for region 1031, for a pattern together with a form, for the forms 1 and 2
    // at once, and for an empty date.
    const std::pair<const char*, const char*> cases[] = {
        {"GetDateFormat(1051, 0, {^2024-03-05}, 'dddd d. MMMM yyyy')", "utorok 5. marca 2024"},
        {"GetDateFormat(1051, 0, {^2024-03-05}, 'MMMM yyyy, ddd')", "marec 2024, ut"},
        {"GetDateFormat(1051, 2, {^2024-12-29}, .NULL.)", "29. decembra 2024"},
        {"GetDateFormat(1051, 2147483649, {^2024-12-29})", "29. 12. 2024"},
        {"GetDateFormat(1029, 0, {^2024-03-05 10:30:00}, 'dddd d. MMMM, MMM')", "úterý 5. března, bře"},
        {"GetDateFormat(1033, 2, {^2024-03-05})", "Tuesday, March 5, 2024"},
        {"GetDateFormat(1033, 8, {^2024-03-05})", "March 2024"},
        {"GetDateFormat(2057, 1, {^2024-03-05})", "05/03/2024"},
        {"GetDateFormat(1033, 0, {^2005-01-09}, \"y|yy|yyyy gg 'o''clock' ''d\")",
         "5|05|2005 A.D. o'clock '9"},
        {"GetDateFormat(0, 128, 0)", "5 March"},
        {"GetDateFormat(1024, 0, .NULL., 'ddd')", "Tue"},
        {"GetDateFormat(1031, 0, {^2024-03-05}, 'd')", ""},
        {"GetDateFormat(1051, 2, {^2024-03-05}, 'd')", ""},
        {"GetDateFormat(1051, 3, {^2024-03-05})", ""},
        {"GetDateFormat(1051, 0, {}, 'd')", ""},
    };
    for (const auto& [call, written] : cases) EXPECT_EQ(pc.session.evaluate(call), Value(written)) << call;
}

TEST_F(StartUp, TimeZonePrinterAndRegionFollowTheEnvironment) {
    // In a process of its own, whose environment may be changed.
    test::Child child([&] {
        const auto state_in = [&](const char* zone, int month) {
            ::setenv("TZ", zone, 1);
            // Built after the zone is set, so that nothing is taken from the zone before.
            Workstation pc(installation.drives);
            pc.clock.set(DateTime(Date(2025, month, 12)));
            return std::to_string(getsystem(pc.runtime).gettimezone());
        };
        // The rules are spelled out, so no zone database is needed: an hour ahead of UTC, summer
        // time from the last Sunday of March to the last Sunday of October.
        constexpr const char* slovakia = "CET-1CEST,M3.5.0,M10.5.0/3";
        ::unsetenv("LPDEST");
        ::unsetenv("PRINTER");
        ::setenv("HOME", (installation / "home").c_str(), 1);
        // The printer is taken from the Default line, up to the slash. HOME leads here, and the
        // two variables are removed because they could name another printer.
        test::write_file(installation / "home/.cups/lpoptions", "Dest other\nDefault Laser/duplex sides=2\n");
        const auto region_in = [](const char* language) {
            ::setenv("LC_ALL", language, 1);
            return fmt::format("|{:X}", host::MachineFacts().user_locale);
        };
        // The answer goes through the disk, as variables of the child don't reach the parent. Each
        // helper sets its own variable just before asking, so the order in which the operands are
        // evaluated doesn't matter.
        files.write("answer", state_in("UTC0", 7) + state_in(slovakia, 1) + state_in(slovakia, 7) +
                                  host::MachineFacts().default_printer + region_in("cs_CZ.UTF-8") +
                                  region_in("en_GB.UTF-8") + region_in("en_US.UTF-8") + region_in("C.UTF-8"));
    });

    ASSERT_EQ(child.wait(), 0);
    // The digits are 0 for UTC, 1 for winter and 2 for summer time. The regions are hexadecimal:
    // 405 is the 1029 of the date test, 809 is 2057 and 409 is 1033; a language without a region
    // falls back to 41B, which is 1051.
    EXPECT_EQ(files.read("answer"), "012Laser|405|809|409|41B");
}

}  // namespace
}  // namespace virmo::frame
