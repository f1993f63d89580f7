#pragma once

#include <string>

#include "platform/base/guards.h"

namespace virmo::host {

struct Endpoint {
    std::string host;
    int port = 0;

    friend auto operator<=>(const Endpoint&, const Endpoint&) = default;
};

/// How the machine is connected to the internet.
struct LineState {
    bool connected = false;
    bool modem = false;       ///< through a modem
    bool configured = false;  ///< a dial-up connection is set up
    bool proxy = false;       ///< through a proxy
    bool offline = false;     ///< the user chose to work off line
};

/// The line to the outside. Tests put one in its place that leads to their own servers and nowhere else.
class Network : Pinned {
public:
    virtual ~Network() = default;

    virtual LineState state() const = 0;
    virtual void go_online() = 0;
    /// The default connection, unattended.
    virtual void dial() = 0;
    virtual void hang_up() = 0;

    /// Where a connection to a server has to go. Asked before every connection.
    virtual Endpoint route(const Endpoint& server) = 0;
};

/// Connected while an interface other than loopback has an address and a link. There is nothing to dial.
class SystemNetwork final : public Network {
public:
    LineState state() const override;
    void go_online() override {}
    void dial() override {}
    void hang_up() override {}
    Endpoint route(const Endpoint& server) override { return server; }
};

}  // namespace virmo::host
