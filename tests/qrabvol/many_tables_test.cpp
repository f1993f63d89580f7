// The program on a company of thousands of small tables, with far fewer descriptors than tables.

#include <gmock/gmock.h>

#include "platform/archive/volumes.h"
#include "support/automatic_backup.h"
#include "support/shaped_company/shaped_company.h"
#include "support/workstation.h"

namespace virmo::qrabvol {
namespace {

using namespace testing;

constexpr int tables = 5'000;
/// A quarter of the usual limit, and a twentieth of the tables.
constexpr int descriptors = 256;

/// A company of small tables, all of them listed for the backup.
class ManyTablesFewDescriptors : public Test {
protected:
    ManyTablesFewDescriptors() {
        test::install_shaped_company(pc.runtime, "LIPTOV", {.groups = {{"CIS", tables, 20, 30}}});
    }

    /// A run as the scheduler starts it, with the descriptor limit lowered first.
    test::Outcome backup(bool packed) {
        test::write_settings(drives, {"e_zaut = 'LIPTOV'", "e_zdisk = 'D'", packed ? "e_zpak = .T." : ""});
        test::Command command = test::unattended(QRABVOL_PATH, drives);
        command.words.insert(command.words.begin(),
                             {"sh", "-c", fmt::format("ulimit -n {} && exec \"$0\"", descriptors)});
        return test::run(command);
    }

    /// Each copy of the plain backup is there, with the live rows of its table.
    void expect_every_table_in(const std::string& directory) {
        const std::vector<host::DirectoryEntry> live = pc.files.list_files("LIPTOV", "*.dbf");
        ASSERT_EQ(live.size(), tables);
        for (const host::DirectoryEntry& table : live) {
            const std::string copy = host::path::join(directory, table.name);
            ASSERT_TRUE(pc.files.is_file(copy)) << copy;
            ASSERT_TRUE(test::lines_of(*pc.session.open_private(copy)) ==
                        test::lines_of(*pc.session.open_private(table.path), "", db::without_deleted()))
                << copy;
        }
    }

    /// The files of a backup without its marker, by their names.
    std::map<std::string, std::string> copies_in(const std::string& directory) {
        std::map<std::string, std::string> copies = test::read_tree(drives / directory);
        copies.erase("DATZAL.MEM");
        return copies;
    }

    test::Drives drives;
    test::Workstation pc{drives};
    const std::string target = "D:\\ZALOHA\\LIPTOV";
};

TEST_F(ManyTablesFewDescriptors, PlainBackupHoldsEveryTable) {
    ASSERT_THAT(backup(false), FieldsAre(0, "", "Zálohovanie bolo ukončené...\n"));

    expect_every_table_in(target);
}

TEST_F(ManyTablesFewDescriptors, PackedBackupUnpacksToTheFilesOfAPlainOne) {
    ASSERT_THAT(backup(true), FieldsAre(0, "", "Zálohovanie bolo ukončené...\n"));
    archive::unpack_volumes(pc.files, target + "\\liptov_1.cab", "D:\\UNPACKED");

    ASSERT_THAT(backup(false), FieldsAre(0, "", "Zálohovanie bolo ukončené...\n"));
    const std::map<std::string, std::string> unpacked = copies_in("d/UNPACKED");
    EXPECT_EQ(std::ranges::count_if(unpacked, [](const auto& file) { return file.first.ends_with(".DBF"); }),
              tables);
    EXPECT_TRUE(unpacked == copies_in("d/ZALOHA/LIPTOV"));
}

}  // namespace
}  // namespace virmo::qrabvol
