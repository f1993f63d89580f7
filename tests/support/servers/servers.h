#pragma once

#include "support/process.h"
#include "support/scratch.h"

namespace virmo::test {

/// A server in a process of its own on a free port of loopback, until the object goes.
class Server : Pinned {
public:
    int port() const { return port_; }

    /// The machine's own path of a file that it serves, such as "ftp/firma.001".
    std::string operator/(const std::string& relative) const { return scratch_ / ("root/" + relative); }
    void put(const std::string& relative, const std::string& bytes) const {
        write_file(*this / relative, bytes);
    }
    /// Everything that it serves, by relative path.
    std::map<std::string, std::string> tree() const { return read_tree(scratch_ / "root"); }

    /// What clients sent so far: FTP commands or HTTP heads, byte for byte.
    std::string requests() const { return read_file(scratch_ / "requests"); }

protected:
    Server(const std::string& script, const std::vector<std::string>& arguments);

    /// Leaves an order for the script, which looks at it anew for each request.
    void order(const std::string& name, const std::string& content) const {
        write_file(scratch_ / name, content);
    }

private:
    Scratch scratch_;
    Child process_;
    int port_ = 0;
};

/// pyftpdlib, with one account that may do everything.
class FtpServer : public Server {
public:
    explicit FtpServer(const std::string& user = "virmo", const std::string& password = "qetsu")
        : Server("ftp_server.py", {user, password}) {}

    /// Drops the connection in the middle of a transfer of this file, in either direction.
    void cut(const std::string& name) const { order("cut", name); }
    /// Takes the whole of this file and then reports a full disk.
    void reject(const std::string& name) const { order("reject", name); }
    /// Stops in the middle of sending this file and keeps the connection open.
    void stall(const std::string& name) const { order("stall", name); }
    /// Answers no further command.
    void fall_silent() const { order("silent", "yes"); }
    /// Adds a file that it does not have to the end of every listing.
    void also_list(const std::string& name) const { order("also_list", name); }
};

/// Python's HTTP server.
class HttpServer : public Server {
public:
    enum class Security { plain, self_signed };

    explicit HttpServer(Security security = Security::plain)
        : Server("http_server.py", {security == Security::plain ? "plain" : "self_signed"}) {}

    /// Answers every request with these bytes and closes.
    void answer(const std::string& response) const { order("answer", response); }
    /// Reads requests and answers none.
    void fall_silent() const { order("silent", "yes"); }
};

/// Bytes of every value, line ends among them, that repeat only rarely.
std::string binary_content(std::size_t size);

}  // namespace virmo::test
