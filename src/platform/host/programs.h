#pragma once

#include <string>
#include <vector>

#include "platform/base/guards.h"

namespace virmo::host {

/// Starts other programs, always with an argument list and never through a shell. Paths are the machine's
/// own.
class Programs : Pinned {
public:
    virtual ~Programs() = default;

    /// Starts `command[0]`, a path or a name on `PATH`, and does not wait for it. False when it cannot be
    /// started.
    virtual bool start(const std::vector<std::string>& command, const std::string& directory = {}) = 0;

    /// Opens a file, given by its full path, or a web address with the desktop's program for it.
    bool open_document(const std::string& place) { return start({"xdg-open", place}); }
};

class SystemPrograms final : public Programs {
public:
    bool start(const std::vector<std::string>& command, const std::string& directory) override;
};

}  // namespace virmo::host
