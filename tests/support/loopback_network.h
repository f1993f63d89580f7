#pragma once

#include <map>
#include <vector>

#include "platform/host/network.h"

namespace virmo::test {

/// Leads every connection to loopback: to the port that `ports` gives for its server, or to a closed one.
class LoopbackNetwork final : public host::Network {
public:
    std::map<host::Endpoint, int> ports;
    host::LineState line{.connected = true};
    host::LineState line_after_dialling{.connected = true, .modem = true, .configured = true};

    /// "host:port" for each connection, "go online", "dial" and "hang up", in their order.
    std::vector<std::string> calls;

    host::LineState state() const override { return line; }
    void go_online() override { calls.emplace_back("go online"); }
    void dial() override { calls.emplace_back("dial"), line = line_after_dialling; }
    void hang_up() override { calls.emplace_back("hang up"); }

    host::Endpoint route(const host::Endpoint& server) override {
        constexpr int closed_port = 1;
        calls.push_back(server.host + ':' + std::to_string(server.port));
        return {"127.0.0.1", ports.contains(server) ? ports[server] : closed_port};
    }
};

}  // namespace virmo::test
