#include "platform/net/ftp.h"

#include <algorithm>

#include "platform/base/code_page.h"
#include "platform/base/text.h"
#include "platform/host/path.h"
#include "platform/net/transfer.h"

namespace virmo::net {
namespace {

/// Keeps a server that lists without end from filling the memory.
constexpr std::size_t largest_listing = 64 << 20;

/// With every byte escaped, nothing in a name can mean something to the URL: not "..", "#" or ";type=a".
std::string escaped(std::string_view path) {
    std::string result;
    for (const unsigned char byte : wire_text(path)) result += fmt::format("%{:02X}", byte);
    return result;
}

std::string url_of(const host::Endpoint& peer, std::string_view path) {
    if (peer.host.empty() || peer.host.find_first_of("/@?#\\") != std::string::npos)
        throw Failure(Cause::invalid_address, fmt::format("\"{}\" is not the name of a server", peer.host));
    return fmt::format("ftp://{}:{}/{}", wire_text(peer.host), peer.port, escaped(path));
}

/// A path that ends in a slash would be taken for a request to list it.
std::string_view file_path(std::string_view path) {
    if (path.empty() || path.ends_with('/'))
        throw Failure(Cause::invalid_address, fmt::format("\"{}\" is not the name of a file", path));
    return path;
}

void report(const BlockHandler& on_block, std::string_view block) {
    if (!on_block(block)) throw Failure(Cause::cancelled, "The transfer was cancelled");
}

}  // namespace

FtpSession::FtpSession(host::Network& network, FtpLogin login)
    : login_(std::move(login)), channel_(std::make_unique<Channel>()) {
    choose_route(network);
    try {
        log_in();
    } catch (const Failure& failure) {
        if (failure.cause() != Cause::cannot_connect && failure.cause() != Cause::timed_out) throw;
        log_in();
    }
}

FtpSession::~FtpSession() = default;

void FtpSession::choose_route(host::Network& network) {
    if (login_.user.empty()) login_.user = "anonymous";

    host::Endpoint next = login_.server;
    if (login_.route == FtpRoute::gateway && text::contains(next.host, ".")) {
        login_.user += '@' + next.host + (next.port == ftp_port ? "" : fmt::format(":{}", next.port));
        next = login_.gateway;
    }
    peer_ = network.route(next);
    if (peer_ != next) login_.route = FtpRoute::direct;
}

void FtpSession::log_in() {
    Transfer transfer(login_.timeout);
    transfer.set(CURLOPT_NOBODY, 1);
    run(transfer, "");
}

std::vector<FtpEntry> FtpSession::list(std::string_view path, Date today) {
    std::string directory(path);
    std::string pattern = directory.substr(directory.rfind('/') + 1);
    if (pattern.find_first_of("*?") != std::string::npos) {
        directory.resize(directory.size() - pattern.size());
    } else {
        if (!pattern.empty()) directory += '/';
        pattern = "*";
    }

    std::string listing;
    Transfer transfer(login_.timeout);
    transfer.on_data = [&](std::string_view bytes) {
        listing += bytes;
        if (listing.size() > largest_listing) throw Failure(Cause::bad_answer, "An FTP listing has no end");
    };
    run(transfer, directory);

    std::vector<FtpEntry> entries = parse_ftp_listing(CodePage::windows().decode(listing), today);
    std::erase_if(entries, [&](const FtpEntry& entry) { return !host::path::matches(entry.name, pattern); });
    return entries;
}

void FtpSession::download(std::string_view path, std::size_t block_size, const BlockHandler& on_block) {
    block_size = std::max<std::size_t>(block_size, 1);
    Transfer transfer(login_.timeout);
    transfer.on_data = [&](std::string_view bytes) {
        for (std::size_t at = 0; at < bytes.size(); at += block_size)
            report(on_block, bytes.substr(at, block_size));
    };
    run(transfer, file_path(path));
}

void FtpSession::upload(std::string_view path, host::File& source, std::size_t block_size,
                        const BlockHandler& on_block) {
    block_size = std::max<std::size_t>(block_size, 1);
    std::uint64_t sent = 0;
    std::string block;

    Transfer transfer(login_.timeout);
    transfer.set(CURLOPT_UPLOAD, 1);
    transfer.on_demand = [&](std::span<char> buffer) {
        // Being asked for more is the sign that the block before has gone out.
        if (!block.empty()) report(on_block, block);
        block.resize(std::min(block_size, buffer.size()));
        block.resize(source.read_some(sent, block));
        sent += block.size();
        return block.copy(buffer.data(), block.size());
    };
    run(transfer, file_path(path));
}

void FtpSession::remove(std::string_view path) {
    command("DELE", path);
}

void FtpSession::make_directory(std::string_view path) {
    command("MKD", path);
}

void FtpSession::command(std::string_view verb, std::string_view path) {
    Transfer transfer(login_.timeout);
    transfer.set(CURLOPT_NOBODY, 1);
    transfer.set_list(CURLOPT_QUOTE, fmt::format("{} {}", verb, wire_text(path)));
    run(transfer, "");
}

void FtpSession::run(Transfer& transfer, std::string_view path) {
    transfer.set(CURLOPT_URL, url_of(peer_, path));
    transfer.set(CURLOPT_USERNAME, wire_text(login_.user));
    transfer.set(CURLOPT_PASSWORD, wire_text(login_.password));
    transfer.set(CURLOPT_FTP_FILEMETHOD, CURLFTPMETHOD_NOCWD);
    transfer.set(CURLOPT_HTTPPROXYTUNNEL, 1);
    if (login_.route != FtpRoute::system) transfer.set(CURLOPT_PROXY, "");
    if (!login_.passive) transfer.set(CURLOPT_FTPPORT, "-");
    transfer.run(*channel_, fmt::format("ftp://{}/{}", login_.server.host, path));
}

}  // namespace virmo::net
