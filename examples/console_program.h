#pragma once

#include <filesystem>
#include <iostream>

#include "platform/runtime/runtime.h"

/// The least that a program on the library needs: a runtime on the machine's own files, clock and console.
struct ConsoleProgram {
    virmo::host::PosixFileSystem disk;
    virmo::host::Files files{disk, virmo::host::Files::default_drives_directory(),
                             std::filesystem::current_path()};
    virmo::host::SystemClock clock;
    virmo::host::ConsoleDialogs dialogs{std::cerr};
    virmo::host::SystemPrograms programs;
    virmo::host::SystemNetwork network;
    virmo::runtime::Runtime runtime{{files, clock, dialogs, programs, network}, "VIRMO"};
};
