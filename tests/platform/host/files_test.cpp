/*
 * Tests the file layer that lets a program use drive letters, backslashes and names in any case on
 * a POSIX disk. Most tests build a temporary set of drives, act through Files or behind its back
 * on the disk itself, and then compare what Files reports with the raw tree. Disks that fail on a
 * planned operation, second machines on the same drives and forked children provide the failures
 * and the outside changes. Pure path functions and the console dialogs are tested without any
 * drives.
 */
#include "platform/host/files.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <random>
#include <sstream>

#include "support/errors.h"
#include "support/machine.h"
#include "support/process.h"

namespace virmo::host {
namespace {

using testing::ElementsAre;
using testing::Pair;

// Linux keeps one entry in this directory for each thread of the process, so their number is the
// thread count.
std::ptrdiff_t threads_of_this_process() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                         std::filesystem::directory_iterator());
}

TEST(Path, TakesPathsApart) {
    // A root keeps its backslash, a drive without one stays "A:", only the last dot starts the
    // extension, and a dot in a directory's name starts none.
    const std::vector<std::array<std::string, 4>> cases = {
        {R"(D:\ZALOHA\firma.dbf)", R"(D:\ZALOHA)", "firma", "dbf"},
        {R"(A:\a.b.c)", R"(A:\)", "a.b", "c"},
        {"A:x", "A:", "x", ""},
        {"v1.0/firma", "v1.0", "firma", ""},
    };
    for (const auto& [whole, directory, stem, extension] : cases) {
        EXPECT_EQ(path::directory(whole), directory);
        EXPECT_EQ(path::stem(whole), stem);
        EXPECT_EQ(path::extension(whole), extension);
    }
    // The common part is compared without regard to case: C:\a and c:\A are the same, so one step
    // up from b leads to x\y.dbf. Between two drives there is no relative path, and the target
    // comes back whole.
    EXPECT_EQ(path::relative(R"(C:\a\b)", R"(c:\A\x\y.dbf)"), R"(..\x\y.dbf)");
    EXPECT_EQ(path::relative(R"(C:\a)", R"(D:\a\y.dbf)"), R"(D:\a\y.dbf)");
}

TEST(Path, ChecksNames) {
    // Blank names, dots alone even with a trailing blank, separators of either kind, a drive and a
    // control character are all refused. Two dots within a name, as in the one accepted below, are
    // harmless.
    for (const char* name : {"", " ", "..", ".. ", "a/b", R"(..\b)", "C:x", "a\n"})
        EXPECT_FALSE(path::is_bare_name(name)) << name;
    EXPECT_TRUE(path::is_bare_name("účty..dbf"));

    // Case is ignored beyond ASCII too, and ? stands for one character, not one byte: Ú takes two
    // in UTF-8. "*.*" also takes a name without a dot. "*ab" on "abab" must not settle for the
    // first "ab", which would leave "ab" unmatched.
    EXPECT_TRUE(path::matches("ÚČTY.DBF", "?č*.dbf") && path::matches("bez", "*.*") &&
                path::matches("abab", "*ab"));
    EXPECT_FALSE(path::matches("a.dbfx", "*.dbf") || path::matches("a", "a?"));
}

// The order of the members matters: the machine is built on the drives and files refers into the
// machine, so the drives must be made first and destroyed last.
class Workstation : public testing::Test {
protected:
    test::Drives drives;
    test::Machine machine{drives};
    Files& files = machine.files;
};

TEST_F(Workstation, PathsLeadOntoTheirDriveAndNeverOffIt) {
    EXPECT_EQ(files.full("a/../b/."), R"(C:\VIRMO\b)");
    // A drive without a backslash is taken from its root, whatever the current directory is.
    EXPECT_EQ(files.full("d:x"), R"(D:\x)");
    // A share of this host with a one-letter name is that drive. The two-letter "cd" below is not,
    // so that path is an ordinary one from the root of the current drive.
    EXPECT_EQ(files.full(R"(\\TSCLIENT\d\xpsprint\..\x)"), R"(D:\x)");
    EXPECT_EQ(files.full(R"(\\tsclient\c)"), R"(C:\)");
    EXPECT_EQ(files.full(R"(\\tsclient\cd\x)"), R"(C:\tsclient\cd\x)");
    // What is full already stays as it is; the rest is made so.
    for (const char* path : {R"(C:\)", R"(D:\x)", R"(C:\VIRMO\a b\t.dbf)"}) EXPECT_EQ(files.full(path), path);
    EXPECT_EQ(files.full(R"(c:\x)"), R"(C:\x)");
    EXPECT_EQ(files.full(R"(C:\x\)"), R"(C:\x)");
    EXPECT_EQ(files.full(R"(C:\x\\y)"), R"(C:\x\y)");
    EXPECT_EQ(files.full(R"(C:\x\.\..\y )"), R"(C:\y)");
    EXPECT_EQ(files.full(R"(C:\x/y)"), R"(C:\x\y)");
    // A name alone is one in the current directory.
    for (const char* name : {"t.dbf", " t.dbf ", R"(.\t.dbf)"})
        EXPECT_EQ(files.full(name), R"(C:\VIRMO\t.dbf)");
    EXPECT_EQ(files.full("."), R"(C:\VIRMO)");
    EXPECT_EQ(files.full(".."), R"(C:\)");
    // Steps above the root are dropped, so no number of ".." leaves the drive's directory.
    EXPECT_EQ(files.native(R"(D:\..\..\x)"), drives / "d/x");
    EXPECT_EQ(files.from_native(drives / "d/x"), R"(D:\x)");
    // A native path outside the drives has no name that the program could use, and gives nothing
    // instead of failing.
    EXPECT_EQ(files.from_native("/etc"), std::nullopt);
    EXPECT_EQ(files.drives(), "CD");
    // There is no drive A here. The error names the path as the program wrote it, not a native
    // one.
    EXPECT_FAILS(files.write(R"(A:\x)", ""), Errc::invalid_path, R"(A:\x)");
    EXPECT_FAILS(files.change_directory("nic"), Errc::invalid_path);
    files.change_directory("D:\\");
    EXPECT_EQ(files.full("t.dbf"), R"(D:\t.dbf)");
}

TEST_F(Workstation, ADriveIsWhatTheDrivesDirectoryHoldsAtEachLookup) {
    files.write("D:/Spolu.txt", "d");
    // Reads once before the directory moves, so that anything remembered about the drive would be
    // out of date afterwards.
    ASSERT_EQ(files.read("d:/spolu.txt"), "d");

    std::filesystem::rename(drives / "d", drives / "e");
    EXPECT_FAILS(files.read("D:/Spolu.txt"), Errc::invalid_path);
    EXPECT_EQ(files.read("e:/spolu.txt"), "d");

    std::filesystem::rename(drives / "e", drives / "d");
    EXPECT_EQ(files.read("D:/Spolu.txt"), "d");
    EXPECT_EQ(files.drives(), "CD");
}

TEST_F(Workstation, FindsNamesInAnyCaseAndKeepsTheirSpelling) {
    // True means that the directory was made; the second call finds it under another case and
    // makes none.
    EXPECT_TRUE(files.make_directory(R"(D:\Zaloha\Firma)"));
    EXPECT_FALSE(files.make_directory(R"(d:\ZALOHA)"));
    files.write("d:/zaloha/Účty.DBF", "old");
    // Goes into the file that exists already, whose spelling Účty.DBF stays. Hence the tree below
    // has two files, not three.
    files.write("D:/ZALOHA/úČTY.dbf", "new");
    files.copy("d:/zaloha/účty.dbf", "d:/zaloha/b.dbf");
    EXPECT_THAT(test::read_tree(drives / "d"),
                ElementsAre(Pair("Zaloha/b.dbf", "new"), Pair("Zaloha/Účty.DBF", "new")));

    const auto named = [](const char* name) { return testing::Field(&DirectoryEntry::name, name); };
    EXPECT_THAT(files.list_files("d:/zaloha", "*.dbf"), ElementsAre(named("b.dbf"), named("Účty.DBF")));
    EXPECT_THAT(files.list_directories("d:/zaloha"), ElementsAre(named("Firma")));

    files.search_path = {"nic", "A:/", "D:/zaloha"};
    // Directories that do not exist, or lie on a missing drive, are passed over. The result joins
    // the directory and the name as they were given, not as the disk spells them.
    EXPECT_EQ(files.find("B.DBF"), R"(D:\zaloha\B.DBF)");
    // read() does not use the search path: a bare name means the current directory only.
    EXPECT_FAILS(files.read("b.dbf"), Errc::file_not_found, R"(C:\VIRMO\b.dbf)");
}

/// A file system whose listings do not say what their entries are.
class UntoldKinds : public PosixFileSystem {
public:
    // With no kind given, Files has to find out by itself which entries are files, and must reach
    // the same result as with a disk that tells it.
    std::vector<ListedEntry> entries(const std::string& directory) override {
        std::vector<ListedEntry> untold;
        std::ranges::transform(names(directory), std::back_inserter(untold), [](std::string& name) {
            return ListedEntry{std::move(name), std::nullopt};
        });
        return untold;
    }
};

// Links are what they lead to, and one that leads nowhere is nothing.
TEST_F(Workstation, FilesListedByNameAreThoseThatAFullListingFinds) {
    files.make_directory("d:/zaloha/Firma");
    for (const std::string name : {"Účty.DBF", "b.dbf", ".skryty.dbf", "c.txt"})
        files.write("d:/zaloha/" + name, "");
    // Three links match the pattern, but only the one to a file may be listed: the second leads to
    // a directory and the third nowhere. The name with a leading dot matches too and is left out
    // as well.
    std::filesystem::create_symlink(drives / "d/zaloha/b.dbf", drives / "d/zaloha/odkaz.dbf");
    std::filesystem::create_directory_symlink(drives / "d/zaloha/Firma", drives / "d/zaloha/adresar.dbf");
    std::filesystem::create_symlink(drives / "d/nikde", drives / "d/zaloha/nikam.dbf");

    const auto by_name = [](const Files& seeing) {
        std::vector<std::pair<std::string, std::string>> listed;
        for (const ListedFile& file : seeing.list_file_names("d:/zaloha", "*.dbf"))
            listed.emplace_back(file.name, file.path);
        return listed;
    };
    UntoldKinds untold;
    Files told_nothing(untold, drives.directory(), drives / "c/VIRMO");
    for (const Files* seeing : {&files, &told_nothing}) {
        EXPECT_THAT(by_name(*seeing), ElementsAre(Pair("b.dbf", R"(d:/zaloha\b.dbf)"),
                                                  Pair("odkaz.dbf", R"(d:/zaloha\odkaz.dbf)"),
                                                  Pair("Účty.DBF", R"(d:/zaloha\Účty.DBF)")));
        std::vector<std::pair<std::string, std::string>> full;
        for (const DirectoryEntry& file : seeing->list_files("d:/zaloha", "*.dbf"))
            full.emplace_back(file.name, file.path);
        // The cheap listing must agree with the full one in names, paths and order, whichever disk
        // is underneath.
        EXPECT_EQ(by_name(*seeing), full);
        // A missing directory lists as empty; it is not an error.
        EXPECT_THAT(seeing->list_file_names("d:/nic"), testing::IsEmpty());
    }
}

/// Names in a directory of another process's making, as a workstation finds them after looking before.
class ColleaguesChange : public Workstation {
protected:
    std::string on_disk(const std::string& name) const { return drives / ("d/spolu/" + name); }
    // Writes straight to the disk, so the Files under test is not told of the change and has to
    // notice it.
    void put(const std::string& name, const std::string& bytes = "") const {
        test::write_file(on_disk(name), bytes);
    }
    void rename(const std::string& from, const std::string& to) const {
        std::filesystem::rename(on_disk(from), on_disk(to));
    }

    /// How the workstation finds the name: its spelling on the disk, or nothing.
    std::optional<std::string> found(const Files& seeing, const std::string& name) const {
        // status() tells whether the name is found at all. Only then does the last part of
        // native() show the disk's spelling.
        if (!seeing.status("D:/spolu/" + name)) return std::nullopt;
        return std::filesystem::path(seeing.native("D:/spolu/" + name)).filename();
    }
    std::vector<std::string> listed(const Files& seeing, std::string_view pattern) const {
        std::vector<std::string> names;
        for (const DirectoryEntry& entry : seeing.list_files("D:/spolu", pattern))
            names.push_back(entry.name);
        return names;
    }

    // A second machine on the same drives, with a Files of its own, plays the other workstation.
    test::Machine colleague{drives};
};

TEST_F(ColleaguesChange, AnAddedRemovedRenamedOrReplacedFileIsSeenAtOnce) {
    // A case without spelled expects the name not to be found, and one without content expects an
    // empty file.
    struct Case {
        const char* what;
        std::vector<std::string> before;
        std::function<void()> change;
        std::string looked_for;
        std::optional<std::string> spelled;
        std::string content;
    };
    // In the last case both spellings exist at once. The one that sorts first wins, and capitals
    // sort before small letters, so a name found earlier must give way to the new one.
    const std::vector<Case> cases = {
        {"added", {}, [&] { put("UCTY.DBF"); }, "ucty.dbf", "UCTY.DBF"},
        {"added by a workstation",
         {},
         [&] { colleague.files.write("d:/spolu/Ucty.dbf", ""); },
         "UCTY.DBF",
         "Ucty.dbf"},
        {"removed", {"UCTY.DBF"}, [&] { std::filesystem::remove(on_disk("UCTY.DBF")); }, "ucty.dbf", {}},
        {"renamed away", {"UCTY.DBF"}, [&] { rename("UCTY.DBF", "STARE.DBF"); }, "ucty.dbf", {}},
        {"renamed in another spelling",
         {"ucty.dbf"},
         [&] { rename("ucty.dbf", "UCTY.DBF"); },
         "Ucty.Dbf",
         "UCTY.DBF"},
        {"replaced",
         {"UCTY.DBF"},
         [&] { put(".nove", "nové"), rename(".nove", "UCTY.DBF"); },
         "ucty.dbf",
         "UCTY.DBF",
         "nové"},
        {"given a spelling that comes first", {"ucty.dbf"}, [&] { put("UCTY.DBF"); }, "Ucty.dbf", "UCTY.DBF"},
    };
    for (const Case& each : cases) {
        // The directory itself is made anew for each case while files lives on, so what was learnt
        // about the previous directory must not be used for this one.
        std::filesystem::remove_all(drives / "d/spolu");
        std::filesystem::create_directories(drives / "d/spolu");
        for (const std::string& name : each.before) put(name);
        files.search_path = {"D:/spolu"};
        // Looked for before, in the same tick of the clock as the change.
        found(files, each.looked_for), listed(files, "u*"), files.find(each.looked_for);

        each.change();

        EXPECT_EQ(found(files, each.looked_for), each.spelled) << each.what;
        EXPECT_EQ(files.find(each.looked_for).has_value(), each.spelled.has_value()) << each.what;
        // A Files built on the spot has looked at nothing before, so its listing is the measure
        // for the one that has.
        EXPECT_EQ(listed(files, "u*"),
                  listed(Files(machine.disk, drives.directory(), drives / "c/VIRMO"), "u*"))
            << each.what;
        if (each.spelled) {
            EXPECT_EQ(files.read("D:/spolu/" + each.looked_for), each.content) << each.what;
        }
    }
}

TEST_F(ColleaguesChange, WhatAWorkstationFindsIsWhatTheDiskHoldsAfterAnyChange) {
    // Seven spellings of only three names, so the random steps often collide: two spellings side
    // by side, or a rename onto a file that exists.
    const std::vector<std::string> names = {"a.dbf", "A.DBF",     "A.dbf",    "b.dbf",
                                            "B.DBF", "a.dbf.new", "A.DBF.NEW"};
    std::filesystem::create_directories(drives / "d/spolu");
    // The fixed seed gives the same steps in each run, so a failure at some step can be repeated.
    std::mt19937 random(22);
    const auto any_name = [&] { return names[random() % names.size()]; };
    for (int step = 0; step < 400; ++step) {
        const std::string name = any_name();
        if (!std::filesystem::exists(on_disk(name))) {
            // The step number is the content, so a lookup that leads to the wrong one of two files
            // shows up as different bytes.
            put(name, std::to_string(step));
        } else if (random() % 2 == 0) {
            std::filesystem::remove(on_disk(name));
        } else {
            // The new name may equal the old one or belong to another file, which is then
            // replaced.
            rename(name, any_name());
        }

        // Made again at each step, so that it never has anything remembered to go by.
        const Files fresh(colleague.disk, drives.directory(), drives / "c/VIRMO");
        for (const std::string& each : names) {
            ASSERT_EQ(found(files, each), found(fresh, each)) << "step " << step << ", " << each;
            if (found(fresh, each)) {
                ASSERT_EQ(files.read("D:/spolu/" + each), fresh.read("D:/spolu/" + each));
            }
        }
        ASSERT_EQ(listed(files, "a*.dbf*"), listed(fresh, "a*.dbf*")) << "step " << step;
    }
}

TEST_F(ColleaguesChange, ACopyOfTheProcessTakesNoChangeAwayFromIt) {
    std::filesystem::create_directories(drives / "d/spolu");
    // Looks before the fork, so that parent and child both start out having found the name
    // missing.
    ASSERT_EQ(found(files, "ucty.dbf"), std::nullopt);

    test::Child copy([&] {
        // If the child shared the parent's means of noticing changes, its lookups could use up a
        // notice that the parent still needs.
        found(files, "ucty.dbf");
        files.write("D:/spolu/UCTY.DBF", "");
        if (found(files, "ucty.dbf") != "UCTY.DBF")
            throw std::runtime_error("the copy does not see its own file");
    });

    // Waits first, so that the file surely exists when the parent looks; the parent must then see
    // it although the child has seen it already.
    ASSERT_EQ(copy.wait(), 0);
    EXPECT_EQ(found(files, "ucty.dbf"), "UCTY.DBF");
}

// A large directory's entries are looked at side by side: each keeps its own status and kind.
TEST_F(Workstation, ALargeDirectoryIsListedWithTheStatusOfEachEntry) {
    constexpr int count = 3'000;
    std::filesystem::create_directories(drives / "d/velky");
    for (int each = 0; each < count; ++each) {
        const std::string name = fmt::format("t{:04}.dbf", each);
        // One entry in a hundred is a directory that matches the pattern: 30 of the 3000, which
        // leaves 2970 files. Sizes run from 0 to 49, so neighbouring files differ and a status
        // given to the wrong entry is noticed.
        if (each % 100 == 7) {
            std::filesystem::create_directory(drives / ("d/velky/" + name));
        } else {
            test::write_file(drives / ("d/velky/" + name), std::string(each % 50, 'x'));
        }
    }
    const std::vector<DirectoryEntry> listed = files.list_files("D:/velky", "*.dbf");
    ASSERT_EQ(listed.size(), count - count / 100);
    for (const DirectoryEntry& file : listed) {
        // Takes the number back out of the name: "t0123.dbf" gives 123, whose size must be 23.
        const int each = std::stoi(file.name.substr(1, 4));
        EXPECT_NE(each % 100, 7) << file.name;
        EXPECT_EQ(file.size, each % 50) << file.name;
        // The id from the listing must equal that of a separate look at the same file.
        EXPECT_EQ(file.id, files.status(file.path)->id) << file.name;
    }
    EXPECT_EQ(files.list_directories("D:/velky").size(), count / 100);
}

// An entry that cannot be looked at fails the listing of a large directory, as it does a small one's: the
// first such entry, as one look after another would find it.
TEST_F(Workstation, AnEntryThatCannotBeLookedAtFailsTheListingOfALargeDirectory) {
    struct : PosixFileSystem {
        std::optional<FileStatus> status(const std::string& path) override {
            // Two entries fail, so whichever thread meets its failure first, the error must still
            // name t2500, the earlier one.
            if (path.ends_with("/t2900.dbf") || path.ends_with("/t2500.dbf"))
                fail(Errc::access_denied, "Cannot reach {}", path);
            return PosixFileSystem::status(path);
        }
    } disk;
    std::filesystem::create_directories(drives / "d/velky");
    for (int each = 0; each < 3'000; ++each)
        test::write_file(drives / fmt::format("d/velky/t{:04}.dbf", each), "");
    const Files restricted(disk, drives.directory(), drives / "c/VIRMO");

    EXPECT_FAILS(restricted.list_files("D:/velky", "*.dbf"), Errc::access_denied, "t2500.dbf");
}

TEST_F(Workstation, AFailedWriteLeavesTheOldFileOrTheNewAndNothingElse) {
    const std::string next(2000, 'n');
    // Makes the first disk operation of the write fail, then the second, and so on, until a round
    // in which the planned fault is not reached. By then each operation of the write has failed
    // once.
    for (int nth = 1; nth == 1 || machine.disk.struck(); ++nth) {
        machine.disk.heal();
        // Written on a healed disk, so that each round starts from the same old file.
        files.write("a.mem", "old");
        machine.disk.plan(test::FaultyDisk::Fault::once, nth);

        const bool written = attempt([&] { files.write("a.mem", next); });
        // The write succeeds exactly when no fault struck: a failure at any operation is reported,
        // even if the new content is already in place.
        EXPECT_NE(written, machine.disk.struck());
        EXPECT_THAT(test::read_tree(drives / "c/VIRMO"),
                    ElementsAre(Pair("a.mem", testing::AnyOf("old", next))));
    }
    // The last round ran without a fault, so it must have left the new content.
    EXPECT_EQ(files.read("a.mem"), next);
}

TEST_F(Workstation, AFileRemovedSoonFreesItsNameAtOnceAndIsGoneOnceTheDiskIsDoneWithIt) {
    {
        // The disk lives in this block, so its removals are finished when the block ends and the
        // tree can be checked right after it.
        PosixFileSystem disk;
        const Files own(disk, drives.directory(), drives / "c/VIRMO");
        own.write("D:/kopia.dbf", std::string(1'000'000, 'o'));
        EXPECT_TRUE(own.remove_soon("d:/KOPIA.DBF"));
        // The name is already free, so there is nothing left to remove, although the disk may
        // still be busy with the file.
        EXPECT_FALSE(own.remove_soon("d:/kopia.dbf"));
        EXPECT_THAT(own.list_files("d:/"), testing::IsEmpty());
        // Takes the same name while the old file may still be on its way out; the pending removal
        // must not touch the new file.
        own.write("d:/kopia.dbf", "new");
    }
    EXPECT_THAT(test::read_tree(drives / "d"), ElementsAre(Pair("kopia.dbf", "new")));

    // A file that cannot be renamed is removed at once, and what fails then is said of the file itself.
    machine.disk.plan(test::FaultyDisk::Fault::from_then_on, 1);
    // Here the renaming and the direct removal both fail, and the file stays.
    EXPECT_FAILS(files.remove_soon("d:/kopia.dbf"), Errc::disk_full, drives / "d/kopia.dbf");
    EXPECT_THAT(test::read_tree(drives / "d"), ElementsAre(Pair("kopia.dbf", "new")));
    machine.disk.heal();
    // Only the first operation fails now, so the removal that follows it succeeds.
    machine.disk.plan(test::FaultyDisk::Fault::once, 1);
    EXPECT_TRUE(files.remove_soon("d:/kopia.dbf"));
    EXPECT_THAT(test::read_tree(drives / "d"), testing::IsEmpty());
}

// Each deletion may wait for the disk to take back the file's blocks: side by side, on a few threads.
TEST_F(Workstation, ManyFilesRemovedSoonAreGoneOnceWaitedForAndTakeAFewThreads) {
    PosixFileSystem disk;
    const Files own(disk, drives.directory(), drives / "c/VIRMO");
    for (int file = 0; file < 200; ++file) own.write(fmt::format("D:/T{}.DBF", file), "copy");
    // Counted after the disk is made, so the difference covers only the threads started by the
    // removals.
    const auto before = threads_of_this_process();
    for (int file = 0; file < 200; ++file) EXPECT_TRUE(own.remove_soon(fmt::format("D:/T{}.DBF", file)));
    EXPECT_LE(threads_of_this_process() - before, 8);
    own.wait_for_removals();
    EXPECT_THAT(test::read_tree(drives / "d"), testing::IsEmpty());

    // A process forked from this one has none of those threads, and deletes on its own.
    own.write("D:/T.DBF", "copy");
    // Waiting for the parent's threads would never end here, because a fork copies only the thread
    // that calls it.
    test::Child child([&] {
        own.remove_soon("D:/T.DBF");
        own.wait_for_removals();
    });
    EXPECT_EQ(child.wait(), 0);
    EXPECT_THAT(test::read_tree(drives / "d"), testing::IsEmpty());
}

// A group of large files is synced by a few threads, and a failed sync reaches the caller.
TEST_F(Workstation, LargeFilesSyncedTogetherNeedOnlyAFewThreads) {
    const auto before = threads_of_this_process();
    PosixFileSystem disk;
    std::vector<std::unique_ptr<File>> copies;
    // 64 files of 1 MiB each: one thread for each file would go far over the bound of 16 below.
    for (int n = 0; n < 64; ++n) {
        copies.push_back(disk.open(drives / fmt::format("d/kopia{}.dbf", n), Access::create, "kopia"));
        copies.back()->write(0, std::string(1 << 20, 'k'));
    }
    // Holds bare pointers, so copies must outlive the sync; get() waits for its end and throws its
    // failure.
    std::vector<File*> group;
    for (const auto& copy : copies) group.push_back(copy.get());
    disk.sync_together(group).get();
    EXPECT_LE(threads_of_this_process() - before, 16);

    const auto faulty = files.open("d:/kopia0.dbf", Access::update);
    faulty->write(0, "x");
    machine.disk.plan(test::FaultyDisk::Fault::from_then_on, 1);
    // The group mixes a file of the working disk with one of the failing disk, and the error must
    // name the one that failed.
    EXPECT_FAILS(files.system().sync_together({copies[1].get(), faulty.get()}).get(), Errc::disk_full,
                 "kopia0.dbf");
}

// A file written over keeps its blocks, and holds only what was written through it: a gap reads as zeros, and
// the old bytes behind are cut off. A link or a second name is not written through: the name gets a file of
// its own.
TEST_F(Workstation, AFileWrittenOverHoldsOnlyWhatWasWrittenThroughIt) {
    PosixFileSystem disk;
    const std::string old = drives / "d/kopia.dbf";
    // The inode number tells whether the old file was kept or a new one took its name; 0 means
    // that there is no file.
    const auto node = [](const std::string& path) {
        struct stat facts {};
        return ::stat(path.c_str(), &facts) == 0 ? facts.st_ino : 0;
    };
    // The first case leaves bytes 4 and 5 unwritten, and they must read as zeros. In the second,
    // truncate(4) lengthens "ab" by two zeros and "B" then replaces the b. The lengths are given
    // because a literal would end at its first zero.
    const std::pair<std::function<void(File&)>, std::string> cases[] = {
        {[](File& file) { file.write(0, "head"), file.write(6, "rows"); }, std::string("head\0\0rows", 10)},
        {[](File& file) { file.write(0, "ab"), file.truncate(4), file.write(1, "B"); },
         std::string("aB\0\0", 4)},
        {[](File&) {}, ""},
    };
    for (const auto& [writes, holds] : cases) {
        // Much longer than anything written below, so that leftover old bytes would be seen.
        test::write_file(old, std::string(10'000, 'o'));
        const auto before = node(old);
        {
            const auto file = disk.open(old, Access::write_over, "kopia");
            writes(*file);
            std::array<char, 8> beyond{};
            // While the file is still open, its size and reads already hide the old bytes behind
            // what was written, whatever the disk still has there.
            EXPECT_EQ(file->size(), holds.size());
            EXPECT_EQ(file->read(0, holds.size()), holds);
            EXPECT_EQ(file->read_some(holds.size(), beyond), 0U);
        }
        EXPECT_EQ(node(old), before);
        EXPECT_EQ(test::read_file(old), holds);
    }
    const auto file = disk.open(old, Access::write_over, "kopia");
    file->write(0, "new");
    // Asking for the status has to settle the length on the disk: the next line reads the file
    // from outside while it is still open and finds no old bytes.
    EXPECT_EQ(file->status().size, 3U);
    EXPECT_EQ(test::read_file(old), "new") << "once asked what it is";

    // What this user may not write, or what is not a plain file of its own with one name, is replaced: the
    // name gets a file as one made anew, and what lies elsewhere stays as it was.
    const std::string elsewhere = drives / "d/ina.dbf";
    std::vector<std::pair<std::string, std::function<void()>>> others = {
        {"a symbolic link", [&] { std::filesystem::create_symlink(elsewhere, old); }},
        {"a second name", [&] { std::filesystem::create_hard_link(elsewhere, old); }},
        {"a read-only file", [&] { test::write_file(old, "old"), ::chmod(old.c_str(), 0444); }},
        {"a pipe", [&] { ::mkfifo(old.c_str(), 0666); }},
    };
    // Only the superuser can make a file of another user's.
    if (::geteuid() == 0)
        others.emplace_back("a file of another user's",
                            [&] { test::write_file(old, "old"), ::chown(old.c_str(), 1, 1); });
    // The other file is written afresh before make(), since a hard link needs a target that exists
    // and the last check needs known content.
    for (const auto& [other, make] : others) {
        std::filesystem::remove(old);
        test::write_file(elsewhere, "other");
        make();
        // The opened file is a temporary, so it is closed at the end of this statement, before the
        // checks.
        disk.open(old, Access::write_over, "kopia")->write(0, "new");
        struct stat facts {};
        ::lstat(old.c_str(), &facts);
        // lstat does not follow links, so a symbolic link left in place would fail the test for a
        // regular file. The single link count and the write permission rule out the second name
        // and the read-only file.
        EXPECT_TRUE(S_ISREG(facts.st_mode) && facts.st_nlink == 1 && facts.st_uid == ::geteuid() &&
                    (facts.st_mode & S_IWUSR) != 0)
            << other;
        EXPECT_EQ(test::read_file(old), "new") << other;
        EXPECT_EQ(test::read_file(elsewhere), "other") << other;
    }
}

TEST_F(Workstation, AReplacedFileKeepsItsPermissions) {
    files.write("heslo", "1");
    files.system().set_permissions(files.native("heslo"), 0600);
    files.write("heslo", "2");
    // The second write must carry the narrow permissions over instead of giving the file those of
    // a new one.
    EXPECT_EQ(files.status("heslo").value().permissions, 0600U);
}

TEST_F(Workstation, ReadingBeyondTheEndIsDamageAndAllocatesNothing) {
    files.write("a", "123");
    // The file has 3 bytes and the read would end at 4. A short read is reported as damage, not
    // handed back as fewer bytes.
    EXPECT_FAILS(files.open("a")->read(1, 3), Errc::damaged_file, R"(C:\VIRMO\a)");
    // The length has to be checked against the file before any buffer is made, as a buffer of 2^50
    // bytes could not be had.
    EXPECT_FAILS(files.open("a")->read(0, std::size_t{1} << 50), Errc::damaged_file);
}

// A table that cannot be opened for want of descriptors is not one that somebody else holds.
TEST_F(Workstation, RunningOutOfDescriptorsIsToldFromARefusal) {
    files.write("a", "1");
    // Runs in a child because the hard limit is lowered too, and an ordinary process cannot raise
    // it again.
    test::Child run([&] {
        // Includes the descriptor that the iterator itself has open while counting. The limit
        // leaves room for only a few more files, far fewer than the ten tried below.
        const auto open_now = std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
        const rlimit limit{static_cast<rlim_t>(open_now + 2), static_cast<rlim_t>(open_now + 2)};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) throw std::runtime_error("no limit");
        // Keeps the files open, so that the descriptors really run out. Both a different error and
        // ten successful openings end in the throw below.
        std::vector<std::unique_ptr<File>> held;
        try {
            while (held.size() < 10) held.push_back(files.open("a"));
        } catch (const Error& error) {
            if (error.code() == Errc::too_many_open_files) return;
        }
        throw std::runtime_error("not told");
    });
    EXPECT_EQ(run.wait(), 0);
}

TEST_F(Workstation, LocksBelongToOneOpeningAndEndWithIt) {
    auto first = files.open("a", Access::create);
    const auto second = files.open("a", Access::update);
    // Covers bytes 5 and 6, so byte 7 is free for the second opening while 6 is not.
    EXPECT_TRUE(first->try_lock({5, 2}, LockMode::shared));
    EXPECT_TRUE(second->try_lock({7}, LockMode::exclusive));
    // Opens and closes the file a third time. Locks that belong to the process would all be
    // dropped by this close; these must stay.
    files.open("a").reset();
    EXPECT_FALSE(second->try_lock({6}, LockMode::exclusive));
    EXPECT_TRUE(second->locked_elsewhere({6}));

    // Closing the first opening ends its lock, and byte 6 can then be taken.
    first.reset();
    EXPECT_TRUE(second->try_lock({6}, LockMode::exclusive));
}

// Nobody is asked here: the default of the flags, the second button of yes and no, is returned at
// once. The title goes in front of the text, and a lone \r is written as a line break.
TEST(ConsoleDialogs, WritesTheQuestionAndTakesItsDefaultAnswer) {
    std::ostringstream out;
    ConsoleDialogs dialogs(out);
    EXPECT_EQ(
        dialogs.message("Zmazať?\rNaozaj?", box::yes_no + box::question + box::second_default, "Záloha"),
        Button::no);
    EXPECT_EQ(out.str(), "Záloha: Zmazať?\nNaozaj?\n");
}

}  // namespace
}  // namespace virmo::host
