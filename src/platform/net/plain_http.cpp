/*
 * Makes a plain GET over a `Socket` and keeps the whole answer in memory. `plain_http_get`
 * connects, sends the head, collects blocks until the server closes, and then has `body_of` check
 * the status and length before it strips the head. `announced_length` stands apart from that path:
 * it reads a length out of a response that may still be incomplete, such as the one handed to
 * `on_block`.
 */
#include "platform/net/plain_http.h"

#include <algorithm>
#include <charconv>

#include "platform/base/text.h"
#include "platform/net/socket.h"
#include "platform/net/url.h"

namespace virmo::net {
namespace {

constexpr int most_blocks = 4'999;
constexpr std::string_view length_label = "Content-Length:";
constexpr std::string_view head_end = "\r\n\r\n";

/// The digits after any blanks; 0 when there are none or too many.
std::int64_t leading_number(std::string_view line) {
    // `from_chars` leaves the 0 in place when it finds no digits or the number overflows. It does
    // accept a minus sign, which is why the result is raised to 0 at the end.
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    std::int64_t value = 0;
    std::from_chars(line.data(), line.data() + line.size(), value);
    return std::max<std::int64_t>(value, 0);
}

// Takes one line off `rest`, ended by a line break or wrapped at a blank. A run of 60 characters
// whose last blank within reach is at index 40 gives 40 characters and drops that blank; without a
// blank it gives 50 and drops nothing.
std::string_view take_wrapped_line(std::string_view& rest) {
    constexpr std::size_t width = 50;
    // One character beyond the width, so that a break or blank right after a full line is still
    // seen.
    std::string_view line = rest.substr(0, width + 1);
    std::size_t separator = 0;
    if (const std::size_t end = line.find_first_of("\r\n"); end != std::string_view::npos) {
        // Looks in `rest`, not in `line`, because the "\n" of a pair may lie just outside the
        // window.
        separator = rest.substr(end).starts_with("\r\n") ? 2 : 1;
        line = line.substr(0, end);
    } else if (line.size() > width) {
        const std::size_t blank = line.rfind(' ');
        separator = blank == std::string_view::npos ? 0 : 1;
        line = line.substr(0, std::min(blank, width));
    }
    rest.remove_prefix(line.size() + separator);
    return line;
}

void connect(Socket& socket, host::Network& network, const std::string& url) {
    const std::string server = server_of(url).host;
    if (server.empty()) throw Failure(Cause::invalid_address, fmt::format("{} is no web address", url));

    // The route is asked for by name, and the address is then looked up for the peer it gives,
    // which need not be the server.
    const host::Endpoint peer = network.route({server, http_port});
    const std::string address = address_of(peer.host);
    if (address.empty())
        throw Failure(Cause::unknown_host, fmt::format("The server {} is not known", server));
    socket.connect(address, peer.port);
}

/// Everything up to the server's closing of the connection.
std::string receive_response(Socket& socket, const PlainHttpRequest& request) {
    std::string response;
    // Bounds the memory that an endless answer can take. The block size must be above 0: a request
    // for no bytes returns an empty block, which reads as the server's closing.
    for (int count = 0; count < most_blocks; ++count) {
        const std::string block = socket.receive(request.block_size);
        if (block.empty()) return response;
        response += block;
        if (request.on_block) request.on_block(response);
    }
    throw Failure(Cause::bad_answer, fmt::format("{} is too large", request.url));
}

std::string body_of(std::string response, const std::string& url) {
    const Failure cut_off(Cause::connection_lost, fmt::format("{}: the answer was cut off", url));
    const std::size_t head_size = response.find(head_end);
    if (head_size == std::string::npos) throw Failure(cut_off);

    const std::vector<std::string> head = text::lines(response.substr(0, head_size));
    // The status comes before the length, so a refusal is reported as such even when its body is
    // short.
    require_success(head.empty() ? "" : head.front(), url);

    response.erase(0, head_size + head_end.size());
    for (const std::string& line : head) {
        // With 1,000 bytes announced, 900 received are a cut-off answer. More than announced
        // passes, and without this header any length does.
        if (text::starts_ignoring_case(line, length_label) &&
            std::ssize(response) < leading_number(line.substr(length_label.size()))) {
            throw Failure(cut_off);
        }
    }
    return response;
}

}  // namespace

std::string plain_http_get(host::Network& network, const PlainHttpRequest& request) {
    const std::string head =
        fmt::format("GET {} HTTP/1.0\r\nUser-Agent: {}\r\nReferer: Using Sockets sample code\r\n\r\n",
                    wire_text(request.url), user_agent);

    Socket socket(request.timeout);
    connect(socket, network, request.url);
    socket.send(head);
    return body_of(receive_response(socket, request), request.url);
}

AnnouncedLength announced_length(std::string_view response) {
    // Before the seventh line has arrived the line is empty and gives 0, unlabelled.
    // "Content-Length: 2048" gives 2048, labelled; "512 more" gives 512, unlabelled.
    std::string_view line;
    for (int i = 0; i < 7; ++i) line = take_wrapped_line(response);

    const std::size_t label = line.find(length_label);
    if (label == std::string_view::npos) return {leading_number(line), false};
    return {leading_number(line.substr(label + length_label.size())), true};
}

// "HTTP/1.1 200 OK" passes. An empty line has too few words and is refused, as are other successes
// such as 204.
void require_success(std::string_view status_line, std::string_view url) {
    const std::vector<std::string> words = text::list_items(status_line, " ");
    if (words.size() < 2 || !words[0].starts_with("HTTP/") || words[1] != "200")
        throw Failure(Cause::refused, fmt::format("{}: the server answered \"{}\"", url, status_line));
}

}  // namespace virmo::net
