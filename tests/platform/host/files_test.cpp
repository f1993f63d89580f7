#include "platform/host/files.h"

#include <array>
#include <sstream>

#include "support/errors.h"
#include "support/machine.h"

namespace virmo::host {
namespace {

using testing::ElementsAre;
using testing::Pair;

TEST(Path, TakesPathsApart) {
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
    EXPECT_EQ(path::relative(R"(C:\a\b)", R"(c:\A\x\y.dbf)"), R"(..\x\y.dbf)");
    EXPECT_EQ(path::relative(R"(C:\a)", R"(D:\a\y.dbf)"), R"(D:\a\y.dbf)");
}

TEST(Path, ChecksNames) {
    for (const char* name : {"", " ", "..", ".. ", "a/b", R"(..\b)", "C:x", "a\n"})
        EXPECT_FALSE(path::is_bare_name(name)) << name;
    EXPECT_TRUE(path::is_bare_name("účty..dbf"));

    EXPECT_TRUE(path::matches("ÚČTY.DBF", "?č*.dbf") && path::matches("bez", "*.*") &&
                path::matches("abab", "*ab"));
    EXPECT_FALSE(path::matches("a.dbfx", "*.dbf") || path::matches("a", "a?"));
}

class Workstation : public testing::Test {
protected:
    test::Drives drives;
    test::Machine machine{drives};
    Files& files = machine.files;
};

TEST_F(Workstation, PathsLeadOntoTheirDriveAndNeverOffIt) {
    EXPECT_EQ(files.full("a/../b/."), R"(C:\VIRMO\b)");
    EXPECT_EQ(files.full("d:x"), R"(D:\x)");
    EXPECT_EQ(files.full(R"(\\TSCLIENT\d\xpsprint\..\x)"), R"(D:\x)");
    EXPECT_EQ(files.full(R"(\\tsclient\c)"), R"(C:\)");
    EXPECT_EQ(files.full(R"(\\tsclient\cd\x)"), R"(C:\tsclient\cd\x)");
    EXPECT_EQ(files.native(R"(D:\..\..\x)"), drives / "d/x");
    EXPECT_EQ(files.from_native(drives / "d/x"), R"(D:\x)");
    EXPECT_EQ(files.from_native("/etc"), std::nullopt);
    EXPECT_EQ(files.drives(), "CD");
    EXPECT_FAILS(files.write(R"(A:\x)", ""), Errc::invalid_path, R"(A:\x)");
    EXPECT_FAILS(files.change_directory("nic"), Errc::invalid_path);
}

TEST_F(Workstation, FindsNamesInAnyCaseAndKeepsTheirSpelling) {
    EXPECT_TRUE(files.make_directory(R"(D:\Zaloha\Firma)"));
    EXPECT_FALSE(files.make_directory(R"(d:\ZALOHA)"));
    files.write("d:/zaloha/Účty.DBF", "old");
    files.write("D:/ZALOHA/úČTY.dbf", "new");
    files.copy("d:/zaloha/účty.dbf", "d:/zaloha/b.dbf");
    EXPECT_THAT(test::read_tree(drives / "d"),
                ElementsAre(Pair("Zaloha/b.dbf", "new"), Pair("Zaloha/Účty.DBF", "new")));

    const auto named = [](const char* name) { return testing::Field(&DirectoryEntry::name, name); };
    EXPECT_THAT(files.list_files("d:/zaloha", "*.dbf"), ElementsAre(named("b.dbf"), named("Účty.DBF")));
    EXPECT_THAT(files.list_directories("d:/zaloha"), ElementsAre(named("Firma")));

    files.search_path = {"nic", "A:/", "D:/zaloha"};
    EXPECT_EQ(files.find("B.DBF"), R"(D:\zaloha\B.DBF)");
    EXPECT_FAILS(files.read("b.dbf"), Errc::file_not_found, R"(C:\VIRMO\b.dbf)");
}

TEST_F(Workstation, AFailedWriteLeavesTheOldFileOrTheNewAndNothingElse) {
    const std::string next(2000, 'n');
    for (int nth = 1; nth == 1 || machine.disk.struck(); ++nth) {
        machine.disk.heal();
        files.write("a.mem", "old");
        machine.disk.plan(test::FaultyDisk::Fault::once, nth);

        const bool written = attempt([&] { files.write("a.mem", next); });
        EXPECT_NE(written, machine.disk.struck());
        EXPECT_THAT(test::read_tree(drives / "c/VIRMO"),
                    ElementsAre(Pair("a.mem", testing::AnyOf("old", next))));
    }
    EXPECT_EQ(files.read("a.mem"), next);
}

TEST_F(Workstation, AFileRemovedSoonFreesItsNameAtOnceAndIsGoneOnceTheDiskIsDoneWithIt) {
    {
        PosixFileSystem disk;
        const Files own(disk, drives.directory(), drives / "c/VIRMO");
        own.write("D:/kopia.dbf", std::string(1'000'000, 'o'));
        EXPECT_TRUE(own.remove_soon("d:/KOPIA.DBF"));
        EXPECT_FALSE(own.remove_soon("d:/kopia.dbf"));
        EXPECT_THAT(own.list_files("d:/"), testing::IsEmpty());
        own.write("d:/kopia.dbf", "new");
    }
    EXPECT_THAT(test::read_tree(drives / "d"), ElementsAre(Pair("kopia.dbf", "new")));

    // A file that cannot be renamed is removed at once, and what fails then is said of the file itself.
    machine.disk.plan(test::FaultyDisk::Fault::from_then_on, 1);
    EXPECT_FAILS(files.remove_soon("d:/kopia.dbf"), Errc::disk_full, drives / "d/kopia.dbf");
    EXPECT_THAT(test::read_tree(drives / "d"), ElementsAre(Pair("kopia.dbf", "new")));
    machine.disk.heal();
    machine.disk.plan(test::FaultyDisk::Fault::once, 1);
    EXPECT_TRUE(files.remove_soon("d:/kopia.dbf"));
    EXPECT_THAT(test::read_tree(drives / "d"), testing::IsEmpty());
}

TEST_F(Workstation, AReplacedFileKeepsItsPermissions) {
    files.write("heslo", "1");
    files.system().set_permissions(files.native("heslo"), 0600);
    files.write("heslo", "2");
    EXPECT_EQ(files.status("heslo").value().permissions, 0600U);
}

TEST_F(Workstation, ReadingBeyondTheEndIsDamageAndAllocatesNothing) {
    files.write("a", "123");
    EXPECT_FAILS(files.open("a")->read(1, 3), Errc::damaged_file, R"(C:\VIRMO\a)");
    EXPECT_FAILS(files.open("a")->read(0, std::size_t{1} << 50), Errc::damaged_file);
}

TEST_F(Workstation, LocksBelongToOneOpeningAndEndWithIt) {
    auto first = files.open("a", Access::create);
    const auto second = files.open("a", Access::update);
    EXPECT_TRUE(first->try_lock({5, 2}, LockMode::shared));
    EXPECT_TRUE(second->try_lock({7}, LockMode::exclusive));
    files.open("a").reset();
    EXPECT_FALSE(second->try_lock({6}, LockMode::exclusive));
    EXPECT_TRUE(second->locked_elsewhere({6}));

    first.reset();
    EXPECT_TRUE(second->try_lock({6}, LockMode::exclusive));
}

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
