#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::backup {

/// The version survey: lists the suite's program files in the cursor `APPL`, each with what is installed and
/// what the update server publishes. It judges nothing; a versions form does.
///
/// The server and its account are the settings `e_updftp`, `e_upduser` and `e_updpass`.
class overzie {
public:
    explicit overzie(runtime::Runtime& runtime) : runtime_(runtime) {}

    std::string cadresar = "e:\\virmo";  ///< directory of the installed program files
    bool lftp = true;                    ///< also fetch and merge the published list

    /// The survey: builds `APPL` anew. What cannot be found out stays empty.
    bool zistiverzie();
    /// Writes the installed version and size of a file into the current row of `APPL`. With `cdaba` "APPL"
    /// the file is that row's own.
    void zistiverziu(std::string_view lcsubor, std::string_view cdaba = {});
    /// Fetches the published list into the cursor `_wwwverzie`, which stays open. False when it did not come.
    bool ftpverzie();

private:
    runtime::Runtime& runtime_;
};

}  // namespace virmo::backup
