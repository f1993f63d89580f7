#pragma once

#include "backup/zalohy.h"

namespace virmo::backup {

/// Whether a directory, however it is spelled or linked, is the company's, the installation's or the current
/// one, where the engine finds the live tables.
bool holds_live_data(const zalohy& engine, std::string_view directory);
/// Throws when it does.
void require_no_live_data(const zalohy& engine, std::string_view directory);

/// Keeps other runs out of the directories that one run writes to, until it ends.
class DirectoryClaims : Pinned {
public:
    explicit DirectoryClaims(zalohy& engine) : engine_(engine) {}

    /// Makes the directory if need be. False, after a message, when it cannot be entered (which sets
    /// `lprerus`), holds live data, or is claimed already, also by this run for another purpose.
    bool claim(const std::string& directory);

private:
    zalohy& engine_;
    std::vector<std::unique_ptr<host::File>> held_;
};

}  // namespace virmo::backup
