#pragma once

#include "platform/host/files.h"
#include "platform/host/network.h"
#include "platform/net/failure.h"

namespace virmo::net {

struct HttpRequest {
    std::string url;           ///< "http://..." or "https://..."
    std::string content_type;  ///< empty: no such header is sent
    std::chrono::seconds timeout = default_timeout;
};

/// Streams the body of a GET into a file, which is replaced only when the final status is 200 and the body
/// came whole; everything else is a `Failure`. Certificates are checked against the system's authorities, or
/// those in the file that `SSL_CERT_FILE` names. Up to ten redirections are followed, each by the way that
/// the network gives, unless one leads from a secure address to a plain one.
void http_download(host::Network& network, const HttpRequest& request, const host::Files& files,
                   std::string_view target);

}  // namespace virmo::net
