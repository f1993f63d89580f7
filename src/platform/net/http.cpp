/*
 * Downloads a web address into a file and follows redirections itself instead of leaving them to
 * libcurl. `http_download` loops over `request_once`, which makes a new `Transfer` and `Channel`
 * for each hop, has `aim` set the address and route, and reports the status line and the next
 * address. Every new address must pass `require_allowed` before it is requested. The body of a
 * final answer flows into the replacement before its status is judged, so `commit` must stay
 * behind `require_success`.
 */
#include "platform/net/http.h"

#include <cstdlib>

#include "platform/base/text.h"
#include "platform/net/plain_http.h"
#include "platform/net/transfer.h"
#include "platform/net/url.h"

namespace virmo::net {
namespace {

constexpr int most_redirections = 10;

/// Each hop is routed anew, so that no connection passes by the network's choice of way.
void aim(Transfer& transfer, host::Network& network, const std::string& url) {
    const host::Endpoint server = server_of(url);
    if (server.host.empty()) throw Failure(Cause::invalid_address, fmt::format("{} is no web address", url));

    transfer.set(CURLOPT_URL, text::replace_all(url, " ", "%20"));
    transfer.set(CURLOPT_PROTOCOLS_STR, "http,https");
    if (const char* authorities = std::getenv("SSL_CERT_FILE")) transfer.set(CURLOPT_CAINFO, authorities);

    // The library dials the peer while the URL keeps the server's name, so the Host header and the
    // certificate check still concern the server. The empty proxy setting also switches off
    // proxies named in the environment, which would otherwise take the connection elsewhere.
    if (const host::Endpoint peer = network.route(server); peer != server) {
        transfer.set(CURLOPT_PROXY, "");
        transfer.set_list(CURLOPT_CONNECT_TO,
                          fmt::format("{}:{}:{}:{}", server.host, server.port, peer.host, peer.port));
    }
}

/// A secure address may only lead to another secure one.
void require_allowed(const std::string& from, const std::string& to) {
    const bool secure = text::starts_ignoring_case(from, "https:");
    // From "http:" both schemes are allowed, from "https:" only "https:"; any other scheme, such
    // as "ftp:", is refused from either.
    if (text::starts_ignoring_case(to, "https:") || (!secure && text::starts_ignoring_case(to, "http:")))
        return;
    throw Failure(Cause::invalid_address, fmt::format("{} sends the client on to {}", from, to));
}

// "HTTP/1.1 302 Found" is one: its second word has three characters and begins with 3.
bool is_redirection(std::string_view status_line) {
    const std::vector<std::string> words = text::list_items(status_line, " ");
    return words.size() >= 2 && words[1].size() == 3 && words[1].starts_with('3');
}

struct Hop {
    std::string status_line;
    std::string next;  ///< where a redirection leads; empty for a final answer
};

/// One request. Only the body of a final answer reaches the replacement.
Hop request_once(host::Network& network, const HttpRequest& request, const std::string& url,
                 host::Replacement& replacement) {
    Transfer transfer(request.timeout);
    aim(transfer, network, url);
    transfer.set(CURLOPT_USERAGENT, std::string(user_agent));
    if (!request.content_type.empty())
        transfer.set_list(CURLOPT_HTTPHEADER, "Content-Type: " + wire_text(request.content_type));

    Hop hop;
    bool head_complete = false;
    bool redirecting = false;
    transfer.on_line = [&](std::string_view line) {
        // One request can bring several heads, such as an interim "100 Continue" before the real
        // one. Each status line starts afresh, so the last head decides, and one that breaks off
        // is noticed.
        if (line.starts_with("HTTP/")) hop.status_line = line, head_complete = false;
        if (line.empty()) head_complete = true, redirecting = is_redirection(hop.status_line);
    };
    // The blank line after the head has already set `redirecting` when the first bytes of the body
    // arrive.
    transfer.on_data = [&](std::string_view bytes) {
        if (!redirecting) replacement.append(bytes);
    };
    Channel channel;
    transfer.run(channel, url);

    if (!head_complete) throw Failure(Cause::connection_lost, fmt::format("{}: the answer was cut off", url));
    // A 3xx answer that names no new address leaves `next` empty; the caller then takes it as
    // final, and `require_success` refuses it.
    if (redirecting) hop.next = transfer.redirection();
    return hop;
}

}  // namespace

void http_download(host::Network& network, const HttpRequest& request, const host::Files& files,
                   std::string_view target) {
    host::Replacement replacement(files, target);
    std::string url = request.url;
    for (int count = 0;; ++count) {
        const Hop hop = request_once(network, request, url, replacement);
        if (hop.next.empty()) {
            require_success(hop.status_line, request.url);
            break;
        }
        // The count is tested after the request: the tenth redirection is followed with `count` at
        // 9, and an eleventh throws.
        if (count == most_redirections)
            throw Failure(Cause::bad_answer, fmt::format("{} is redirected without end", request.url));
        require_allowed(url, hop.next);
        url = hop.next;
    }
    replacement.commit();
}

}  // namespace virmo::net
