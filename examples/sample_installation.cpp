// Lays down an installation with a sample company in the current directory. It is also the shortest program
// on the library: a runtime on the machine's own files, clock and console.

#include <filesystem>
#include <iostream>

#include "support/sample_company/sample_company.h"

using namespace virmo;

int main() try {
    host::PosixFileSystem disk;
    host::Files files(disk, host::Files::default_drives_directory(), std::filesystem::current_path());
    host::SystemClock clock;
    host::ConsoleDialogs dialogs(std::cerr);
    host::SystemPrograms programs;
    host::SystemNetwork network;
    runtime::Runtime runtime({files, clock, dialogs, programs, network}, "VIRMO");

    test::install_sample_company(runtime, "LIPTOV", 50'000);

    for (const host::DirectoryEntry& file : files.list_files("LIPTOV", "*.dbf")) {
        const std::int64_t rows = runtime.session().open_private(file.path)->record_count();
        if (rows >= 50) fmt::print("  {:<14}{:>7} rows\n", file.name, rows);
    }
} catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
}
