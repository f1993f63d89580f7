/*
 * Builds program files, reads their version resource back and compares it with the sample that
 * went in and with what Python's pefile finds. Cut copies must then give the sample or nothing,
 * and copies with one byte changed must not throw.
 */
#include "platform/host/version_resource.h"

#include <gtest/gtest.h>

#include "support/machine.h"
#include "support/process.h"
#include "support/program_file.h"

namespace virmo::host {
namespace {

const VersionResource sample{.file_version = "5.0.123", .comments = "Zostavené 12.3.2025"};

std::optional<VersionResource> read_bytes(const std::string& bytes) {
    MemoryFile file("program", bytes);
    return read_version_resource(file);
}

TEST(VersionResource, ReadsWhatAnotherReaderFindsInBothKindsOfProgram) {
    const test::Drives drives;
    const test::Machine machine(drives);

    for (const auto bits : {test::ProgramBits::narrow, test::ProgramBits::wide}) {
        // Stored in capitals and asked for in small letters, so the lookup has to ignore case.
        machine.files.write("UCTO.EXE", test::program_file(sample, bits));

        EXPECT_EQ(read_version_resource(machine.files, "ucto.exe"), sample);
        EXPECT_EQ(test::python("import pefile, sys\n"
                               "entries = pefile.PE(sys.argv[1]).FileInfo[0][0].StringTable[0].entries\n"
                               "print(entries[b'FileVersion'].decode(), entries[b'Comments'].decode())",
                               {drives / "c/VIRMO/UCTO.EXE"}),
                  "5.0.123 Zostavené 12.3.2025\n");
    }
    EXPECT_EQ(read_version_resource(machine.files, "missing.exe"), std::nullopt);
}

TEST(VersionResource, CutOrGarbledFilesNeverThrow) {
    const std::string whole = test::program_file(sample);

    for (std::size_t at = 0; at < whole.size(); ++at) {
        // A cut file may yield nothing, which value_or turns into the sample; a resource that is
        // returned must be complete, not a shortened text.
        EXPECT_EQ(read_bytes(whole.substr(0, at)).value_or(sample), sample) << at;
        for (const char byte : {'\x00', '\x01', '\xFF'}) {
            EXPECT_NO_THROW(read_bytes(std::string(whole).replace(at, 1, 1, byte))) << at;
        }
    }
    EXPECT_EQ(read_bytes("#!/bin/sh\n"), std::nullopt);
}

}  // namespace
}  // namespace virmo::host
