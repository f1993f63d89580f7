#pragma once

#include "platform/base/guards.h"
#include "platform/net/failure.h"

namespace virmo::net {

/// The first IPv4 address of a host in dotted form; empty when the name is not resolved.
std::string address_of(const std::string& host);

/// A TCP connection over IPv4. Everything throws `Failure`.
class Socket : Pinned {
public:
    /// `timeout` bounds each wait; 0: no limit. Throws `no_socket` when the system gives no socket.
    explicit Socket(std::chrono::seconds timeout = default_timeout);
    ~Socket();

    /// `address` is in dotted form.
    void connect(const std::string& address, int port);
    void send(std::string_view bytes);
    /// Waits for `count` bytes. Fewer when the peer pauses for long or closes; none once it has closed.
    std::string receive(std::size_t count);
    /// Whether `receive` has something to give. Does not wait.
    bool has_data() const;

private:
    int descriptor_;
};

}  // namespace virmo::net
