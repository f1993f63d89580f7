/*
 * Packs a small tree on the test drives into a zip and unpacks it again, comparing what comes back
 * with what went in. The fixture lays the same tree before a test begins, and its pack and unpack
 * fix the paths, so a test varies the password, the bytes on the disk or the disk's faults. 7z and
 * Python's zipfile stand in as a second reader and writer of the format.
 */
#include "platform/archive/zip.h"

#include <filesystem>

#include "fixture.h"

namespace virmo::archive {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;

class Zips : public ArchiveTest {
protected:
    // content is declared below but initialised before this body runs, so it is complete when it
    // is laid.
    Zips() { lay(content); }

    bool pack(const std::string& password) { return pack_zip(files, zip, "D:\\in", "*.*", password); }
    std::vector<std::string> unpack(const std::string& password) {
        return unpack_zip(files, zip, "D:\\out", password);
    }

    // The damage test flips byte 10,000 and cuts at 15,000, so the archive has to stay longer than
    // that; a large file that shrank well would leave it too short.
    const Tree content{{"doklady.dbf", noise(20'000)}, {"empty", ""}, {"LOG/účty/a.txt", "text"}};
    const std::string zip = "D:\\set\\firma.zip";
    const std::string native_zip = drives / "d/set/firma.zip";
};

TEST_F(Zips, AnEncryptedTreeComesBackOnlyWithItsPassword) {
    ASSERT_TRUE(pack("tajne"));

    EXPECT_THAT(test::output_of({"7z", "l", "-slt", native_zip}), HasSubstr("AES-128"));
    test::output_of({"env", "LC_ALL=C.UTF-8", "7z", "x", "-ptajne", "-o" + drives / "d/7z", native_zip});
    EXPECT_TRUE(tree("7z") == content);

    // The wrong passwords go first, because out must still be empty after them.
    EXPECT_THROW(unpack("ine"), WrongPassword);
    EXPECT_THROW(unpack(""), WrongPassword);
    EXPECT_THAT(tree("out"), IsEmpty());
    EXPECT_EQ(unpack("tajne").size(), 3U);
    EXPECT_TRUE(tree("out") == content);
}

TEST_F(Zips, NeverHoldsItselfNorFollowsALinkInARing) {
    // The link leads to its own ancestor, so a walk that followed it would go LOG/up/LOG/up
    // without end.
    std::filesystem::create_directory_symlink(drives / "d/in", drives / "d/in/LOG/up");
    // The second run finds the archive of the first inside the directory that it packs.
    for (int run = 0; run < 2; ++run)
        ASSERT_TRUE(pack_zip(files, "D:\\in\\LOG\\firma.zip", "D:\\in", "*", ""));

    unpack_zip(files, "D:\\in\\LOG\\firma.zip", "D:\\out", "not needed");
    EXPECT_TRUE(tree("out") == content);
    EXPECT_FALSE(pack_zip(files, zip, "D:\\in", "*.cdx", ""));
}

TEST_F(Zips, DamageOrAnEntryThatLeadsOutUnpacksNothing) {
    for (const char* password : {"", "tajne"}) {
        pack(password);
        std::string bytes = files.read(zip);
        bytes[10'000] ^= 1;
        files.write(zip, bytes);
        EXPECT_FAILS(unpack(password), Errc::damaged_file);
        files.write(zip, bytes.substr(0, 15'000));
        EXPECT_FAILS(unpack(password), Errc::damaged_file);
    }

    // The good entry stands before the bad one, so an empty out shows that nothing is written
    // before the names are checked.
    test::python(
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z: z.writestr('a', 'x'); z.writestr('../evil', 'x')",
        {native_zip});
    EXPECT_FAILS(unpack(""), Errc::invalid_path, "../evil");
    EXPECT_THAT(tree("out"), IsEmpty());
}

TEST_F(Zips, AFailedWriteIsReportedAsItselfAndLeavesNoHalfArchive) {
    for (int n = 1;; ++n) {
        machine.disk.plan(test::FaultyDisk::Fault::once, n);
        try {
            pack("tajne");
            break;
        } catch (const Error& error) {
            ASSERT_EQ(error.code(), Errc::disk_full) << n;
        }
        if (!tree("set").empty()) unpack("tajne");
    }
    // The last run succeeded because n lay beyond its disk operations, not because a fault was
    // swallowed.
    EXPECT_FALSE(machine.disk.struck());
}

TEST_F(Zips, OneFileIsPackedAndComesBackUnderAnotherName) {
    q_pack(files, "D:\\in\\doklady.dbf", "D:\\set\\doklady.epk");
    q_unpack(files, "D:\\set\\doklady.epk", "D:\\set\\back.dbf");

    EXPECT_TRUE(files.read("D:\\set\\back.dbf") == content.at("doklady.dbf"));
}

}  // namespace
}  // namespace virmo::archive
