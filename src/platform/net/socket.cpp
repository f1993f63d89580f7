/*
 * Wraps a blocking IPv4 socket and turns system errors into `Failure`. A host name goes through
 * `address_of` first, since `connect` takes only a dotted address, and `connect` must succeed
 * before `send` and `receive`. The time limits set in the constructor make a blocked call return
 * with an error code, which `fail_with_errno` reports as a timeout.
 */
#include "platform/net/socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

namespace virmo::net {
namespace {

[[noreturn]] void fail_with_errno(Cause cause, std::string_view action) {
    // Read before anything else, because formatting the message may change `errno`. A send or
    // receive that reaches its limit leaves `EAGAIN`, a connect `EINPROGRESS`.
    const int code = errno;
    if (code == EAGAIN || code == EINPROGRESS)
        throw Failure(Cause::timed_out, fmt::format("Cannot {}: the server does not answer", action));
    throw Failure(cause, fmt::format("Cannot {}: {}", action, std::generic_category().message(code)));
}

/// Repeats a call that a signal interrupted.
template <typename Call>
auto patiently(Call call) {
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR) return result;
    }
}

}  // namespace

std::string address_of(const std::string& host) {
    const addrinfo wanted{.ai_family = AF_INET, .ai_socktype = SOCK_STREAM};
    addrinfo* found = nullptr;
    if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &wanted, &found) != 0) return {};
    // Set up only after a successful lookup, when there is a list to free.
    const Finally release([&] { ::freeaddrinfo(found); });

    std::array<char, INET_ADDRSTRLEN> dotted{};
    ::getnameinfo(found->ai_addr, found->ai_addrlen, dotted.data(), dotted.size(), nullptr, 0,
                  NI_NUMERICHOST);
    return dotted.data();
}

// `SOCK_CLOEXEC` keeps the descriptor from programs that this process starts.
Socket::Socket(std::chrono::seconds timeout)
    : descriptor_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP)) {
    if (descriptor_ < 0) fail_with_errno(Cause::no_socket, "make a socket");
    // The limit on sending also bounds `connect`.
    const timeval limit{.tv_sec = timeout.count()};
    for (const int option : {SO_RCVTIMEO, SO_SNDTIMEO})
        ::setsockopt(descriptor_, SOL_SOCKET, option, &limit, sizeof limit);
}

Socket::~Socket() {
    ::close(descriptor_);
}

void Socket::connect(const std::string& address, int port) {
    sockaddr_in peer{.sin_family = AF_INET, .sin_port = htons(static_cast<std::uint16_t>(port))};
    if (::inet_pton(AF_INET, address.c_str(), &peer.sin_addr) != 1)
        throw Failure(Cause::invalid_address, fmt::format("\"{}\" is no IPv4 address", address));
    if (patiently([&] { return ::connect(descriptor_, reinterpret_cast<sockaddr*>(&peer), sizeof peer); }) <
        0)
        fail_with_errno(Cause::cannot_connect, "connect to " + address);
}

// The system may take only a part, so the rest is sent in further turns. `MSG_NOSIGNAL` makes a
// closed connection an error here; otherwise a signal would by default end the process.
void Socket::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent =
            patiently([&] { return ::send(descriptor_, bytes.data(), bytes.size(), MSG_NOSIGNAL); });
        if (sent < 0) fail_with_errno(Cause::connection_lost, "send");
        bytes.remove_prefix(sent);
    }
}

std::string Socket::receive(std::size_t count) {
    std::string bytes(count, '\0');
    // `MSG_WAITALL` waits for the full count. If 300 of 1,000 bytes come before the peer closes,
    // this call returns 300 and the next returns none. A limit reached before the first byte is an
    // error instead.
    const ssize_t received = patiently([&] { return ::recv(descriptor_, bytes.data(), count, MSG_WAITALL); });
    if (received < 0) fail_with_errno(Cause::connection_lost, "receive");
    bytes.resize(received);
    return bytes;
}

// A peer's orderly close also counts as readable; `receive` then returns an empty string at once.
bool Socket::has_data() const {
    pollfd wanted{.fd = descriptor_, .events = POLLIN};
    return ::poll(&wanted, 1, 0) > 0 && (wanted.revents & POLLIN) != 0;
}

}  // namespace virmo::net
