#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::controls {

/// Hands a document or a web address to the desktop's program for it.
class shellexecute {
public:
    // What `rundoc` gives. Every number above 32 is a success.
    static constexpr int file_not_found = 2, no_program = 31, started = 33;

    explicit shellexecute(runtime::Runtime& runtime) : runtime_(runtime) {}

    std::string cfilename;  ///< the last document

    /// Opens the document, which is looked for from the working directory. The operation is "Open" (the
    /// default), "Edit", "Explore" or "Print". False for an empty name.
    Value rundoc(std::string_view file, std::string_view directory = {}, std::string_view operation = {});

private:
    runtime::Runtime& runtime_;
};

}  // namespace virmo::controls
