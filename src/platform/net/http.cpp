#include "platform/net/http.h"

#include <cstdlib>

#include "platform/base/text.h"
#include "platform/net/plain_http.h"
#include "platform/net/transfer.h"
#include "platform/net/url.h"

namespace virmo::net {
namespace {

void aim(Transfer& transfer, host::Network& network, const std::string& url) {
    const host::Endpoint server = server_of(url);
    if (server.host.empty()) throw Failure(Cause::invalid_address, fmt::format("{} is no web address", url));

    transfer.set(CURLOPT_URL, text::replace_all(url, " ", "%20"));
    transfer.set(CURLOPT_PROTOCOLS_STR, "http,https");
    transfer.set(CURLOPT_REDIR_PROTOCOLS_STR,
                 text::starts_ignoring_case(url, "https:") ? "https" : "http,https");
    transfer.set(CURLOPT_FOLLOWLOCATION, 1);
    transfer.set(CURLOPT_MAXREDIRS, 10);
    if (const char* authorities = std::getenv("SSL_CERT_FILE")) transfer.set(CURLOPT_CAINFO, authorities);

    if (const host::Endpoint peer = network.route(server); peer != server) {
        transfer.set(CURLOPT_PROXY, "");
        transfer.set_list(CURLOPT_CONNECT_TO,
                          fmt::format("{}:{}:{}:{}", server.host, server.port, peer.host, peer.port));
    }
}

}  // namespace

void http_download(host::Network& network, const HttpRequest& request, const host::Files& files,
                   std::string_view target) {
    Transfer transfer(request.timeout);
    aim(transfer, network, request.url);
    transfer.set(CURLOPT_USERAGENT, std::string(user_agent));
    if (!request.content_type.empty())
        transfer.set_list(CURLOPT_HTTPHEADER, "Content-Type: " + wire_text(request.content_type));

    host::Replacement replacement(files, target);
    std::string status_line;
    bool head_complete = false;
    transfer.on_line = [&](std::string_view line) {
        if (line.starts_with("HTTP/")) status_line = line, head_complete = false;
        if (line.empty()) head_complete = true;
    };
    transfer.on_data = [&](std::string_view bytes) { replacement.append(bytes); };
    Channel channel;
    transfer.run(channel, request.url);

    if (!head_complete)
        throw Failure(Cause::connection_lost, fmt::format("{}: the answer was cut off", request.url));
    require_success(status_line, request.url);
    replacement.commit();
}

}  // namespace virmo::net
