#pragma once

#include <functional>
#include <memory>

#include "platform/host/file.h"
#include "platform/host/network.h"
#include "platform/net/failure.h"
#include "platform/net/ftp_listing.h"

namespace virmo::net {

class Channel;
class Transfer;

constexpr int ftp_port = 21;

enum class FtpRoute {
    system,  ///< through the proxy that the environment names (`ftp_proxy`, `no_proxy`), if any
    direct,
    gateway,  ///< through an FTP proxy that takes "user@server"; a server named without a point is local
};

struct FtpLogin {
    host::Endpoint server;
    std::string user;  ///< empty: anonymous
    std::string password;
    bool passive = true;
    /// For each wait: connecting, a reply, the next block. 0: no limit.
    std::chrono::seconds timeout = default_timeout;
    FtpRoute route = FtpRoute::direct;
    host::Endpoint gateway;
};

/// Told of each block that moved. False cancels the transfer.
using BlockHandler = std::function<bool(std::string_view block)>;

/// A logged-in FTP connection; one that was lost is made anew by the next operation. Transfers are binary and
/// hold one block at a time. A path starts at the account's start directory unless it begins with "/".
/// Everything throws `Failure`.
class FtpSession : Pinned {
public:
    /// Tries twice to reach the server.
    FtpSession(host::Network& network, FtpLogin login);
    ~FtpSession();

    /// The entries of a directory or, when the last name holds "*" or "?", those that match it.
    std::vector<FtpEntry> list(std::string_view path, Date today);

    // Both return only once the server has confirmed the whole file.
    void download(std::string_view path, std::size_t block_size, const BlockHandler& on_block);
    void upload(std::string_view path, host::File& source, std::size_t block_size,
                const BlockHandler& on_block);

    void remove(std::string_view path);
    void make_directory(std::string_view path);

private:
    void choose_route(host::Network& network);
    void log_in();
    void command(std::string_view verb, std::string_view path);
    void run(Transfer& transfer, std::string_view path);

    FtpLogin login_;
    host::Endpoint peer_;
    std::unique_ptr<Channel> channel_;
};

}  // namespace virmo::net
