#pragma once

#include "platform/host/files.h"
#include "support/doubles.h"
#include "support/faulty_disk.h"
#include "support/loopback_network.h"
#include "support/scratch.h"

namespace virmo::test {

/// Drives C: and D: in a scratch directory, with an empty `C:\VIRMO`.
class Drives {
public:
    explicit Drives(Scratch::Place place = Scratch::Place::memory);

    /// For `VIRMO_DRIVES`.
    const std::string& directory() const { return scratch_.path(); }
    /// The machine's own path of "c/VIRMO/firmy.mem" and the like.
    std::string operator/(const std::string& relative) const { return scratch_ / relative; }

private:
    Scratch scratch_;
};

/// The host side of one workstation, with `C:\VIRMO` current. Several may share the drives.
struct Machine {
    explicit Machine(const Drives& drives) : files(disk, drives.directory(), drives / "c/VIRMO") {}

    FaultyDisk disk;
    host::Files files;
    ManualClock clock;
    ScriptedDialogs dialogs;
    RecordedPrograms programs;
    LoopbackNetwork network;
};

}  // namespace virmo::test
