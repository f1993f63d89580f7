#pragma once

#include "backup/ftp_internet.h"
#include "support/loopback_network.h"
#include "support/servers/servers.h"

namespace virmo::backup {

/// Points the client at the server, which the network knows as "ftp.example", with the server's login.
inline void log_in_to(ftp_internet& ftp, test::LoopbackNetwork& network, const test::FtpServer& server) {
    network.ports[{"ftp.example", 21}] = server.port();
    ftp.lcserver = "ftp.example";
    ftp.lcusername = "virmo";
    ftp.lcpassword = "qetsu";
}

}  // namespace virmo::backup
