#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/date.h"

namespace virmo::net {

struct FtpEntry {
    std::string name;  ///< as the server gives it: not to be trusted as a part of a path
    std::uint64_t size = 0;
    bool is_directory = false;
    DateTime modified;  ///< by the server's clock, to the minute or only to the day

    friend bool operator==(const FtpEntry&, const FtpEntry&) = default;
};

/// Reads a server's answer to LIST, in the Unix or the DOS form. `today` supplies the year that the Unix form
/// leaves out for recent files. A line in neither form is a `bad_answer`: no file is ever passed over.
std::vector<FtpEntry> parse_ftp_listing(std::string_view listing, Date today);

}  // namespace virmo::net
