/*
 * Starts the backup program on the real disk, clock and network and turns its outcome into the
 * exit status.
 */
#include <filesystem>
#include <iostream>

#include "platform/gui/loader/loader.h"
#include "qrabvol/program.h"

namespace {

using namespace virmo;

qrabvol::Outcome run() {
    host::PosixFileSystem disk;
    host::Files files(disk, host::Files::default_drives_directory(), std::filesystem::current_path());
    host::SystemClock clock;
    const auto dialogs = gui::start_when_shown(files, "VIRMO 4.6 - automatické zálohovanie");
    host::SystemPrograms programs;
    host::SystemNetwork network;

    // Declared last, so it is destroyed first, while the objects it was given still exist.
    runtime::Runtime runtime({files, clock, *dialogs, programs, network}, "QRABVOL");
    return qrabvol::run_program(runtime);
}

}  // namespace

int main() {
    try {
        return static_cast<int>(run());
    } catch (const std::exception& error) {
        std::cerr << "QRABVOL: " << error.what() << '\n';
        // An exception that gets this far exits with 1.
        return static_cast<int>(qrabvol::Outcome::failed);
    }
}
