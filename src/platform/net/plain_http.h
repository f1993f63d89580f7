#pragma once

#include <cstdint>
#include <functional>

#include "platform/host/network.h"
#include "platform/net/failure.h"

namespace virmo::net {

constexpr std::string_view user_agent = "Virmo";

struct PlainHttpRequest {
    std::string url;
    std::size_t block_size = 0;
    std::chrono::seconds timeout = default_timeout;
    /// Given everything received so far, head included, after each block.
    std::function<void(std::string_view response)> on_block;
};

/// The body of a bare HTTP/1.0 GET over a socket, always from port 80 and of at most 4,999 blocks. A
/// `Failure` unless the status is 200 and the body came whole.
std::string plain_http_get(host::Network& network, const PlainHttpRequest& request);

/// What the seventh line of a response says, where the update server has its "Content-Length:". Lines wrap
/// at 50 characters. Good for a progress bar only.
struct AnnouncedLength {
    std::int64_t bytes = 0;
    bool labelled = false;  ///< false: `bytes` is just the number that the line begins with
};
AnnouncedLength announced_length(std::string_view response);

/// Throws `refused` unless the first line of a response carries the status 200.
void require_success(std::string_view status_line, std::string_view url);

}  // namespace virmo::net
