#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::frame {

/// Fetches a support file by its name from the folder "ver38" of the update web server `e_updweb`, and writes
/// it under `ftp_subor` as given. A failure shows nothing and leaves the file as it was, so the caller looks
/// for it afterwards. While no server is set, the network is not touched.
void e_verinfo2(runtime::Runtime& runtime, const std::string& ftp_subor);

/// Downloads the web address `lczdroj` into the file `lcciel`. False, with the file as it was, when that
/// fails.
bool e_download(runtime::Runtime& runtime, const std::string& lczdroj, std::string_view lcciel);

}  // namespace virmo::frame
