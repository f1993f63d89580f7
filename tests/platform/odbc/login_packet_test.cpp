// The connection string as Debian's SQL Server driver reads it, seen in the login that it sends.

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include <future>

#include "platform/base/text.h"
#include "platform/odbc/connection.h"

namespace virmo::odbc {
namespace {

/// Takes one connection as far as its login, and hangs up.
class LoginListener : Pinned {
public:
    LoginListener() {
        // On Linux this limit holds for accept as well, so a driver that never connects makes the
        // test fail after 20 seconds instead of hanging it.
        const timeval patience{.tv_sec = 20};
        setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        auto* address = reinterpret_cast<sockaddr*>(&address_);
        socklen_t size = sizeof address_;
        // The address has port 0, so the system picks a free one; getsockname writes it back into
        // address_, where server() finds it.
        if (bind(socket_, address, size) != 0 || listen(socket_, 1) != 0 ||
            getsockname(socket_, address, &size) != 0) {
            fail(Errc::connection, "No port to listen on");
        }
    }
    ~LoginListener() { close(socket_); }

    std::string server() const { return fmt::format("127.0.0.1,{}", ntohs(address_.sin_port)); }

    std::string take_login() const {
        const int client = accept(socket_, nullptr, nullptr);
        // Shutting down the listening socket too means that another attempt by the driver is
        // refused and does not wait for an answer.
        const Finally hang_up([&] { close(client), shutdown(socket_, SHUT_RDWR); });
        read_packet(client);
        constexpr char no_encryption[] = "\x04\x01\x00\x0F\x00\x00\x01\x00\x01\x00\x06\x00\x01\xFF\x02";
        // The reply contains zero bytes, so its length comes from sizeof, less the terminating
        // zero of the literal.
        send(client, no_encryption, sizeof no_encryption - 1, MSG_NOSIGNAL);
        return read_packet(client);
    }

private:
    static std::string read_packet(int client) {
        char header[8];
        if (recv(client, header, sizeof header, MSG_WAITALL) != sizeof header)
            fail(Errc::connection, "No packet came");
        // The length in the header is big-endian and counts the 8 header bytes: 100 leaves a body
        // of 92.
        std::string body(load_be<std::uint16_t>(header + 2) - sizeof header, '\0');
        recv(client, body.data(), body.size(), MSG_WAITALL);
        return body;
    }

    int socket_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address_{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
};

/// The text whose offset and length stand at this place of a login.
std::string text_at(std::string login, std::size_t place, bool scrambled = false) {
    const std::size_t offset = load_le<std::uint16_t>(&login.at(place));
    // The length counts UTF-16 units, hence the doubling to get bytes.
    const std::size_t end = offset + 2U * load_le<std::uint16_t>(&login.at(place + 2));
    for (std::size_t at = offset; scrambled && at < end; ++at) {
        // Undoes the password's scrambling, which swaps the halves of a byte and then applies XOR
        // with 0xA5. An "a" is 0x61 and travels as 0xB3; the XOR gives 0x16 and the rotation 0x61
        // again. This works on single bytes, so it comes before they are joined into characters.
        login.at(at) = static_cast<char>(std::rotl(static_cast<std::uint8_t>(login.at(at) ^ 0xA5), 4));
    }
    std::string text;
    for (std::size_t at = offset; at < end; at += 2)
        text::append_character(text, load_le<char16_t>(&login.at(at)));
    return text;
}

TEST(IndependentDriver, SendsTheLoginAsItWasGiven) {
    const LoginListener listener;
    // Needs its own thread, because the connection attempt below blocks until the listener has
    // answered. Declared after the listener, the future is destroyed first and waits for the
    // thread while the socket still exists.
    auto received = std::async(std::launch::async, [&] { return listener.take_login(); });
    const Login login{.driver = "libtdsodbc.so",
                      .server = listener.server(),
                      .database = "Žilina;{a}",
                      .user = "ján;pwd=x",
                      .password = "ta;j}né={"};

    // The listener hangs up after the login, so connecting has to fail; what counts is the packet
    // it received.
    EXPECT_THROW(Connection{login}, ServerError);

    const std::string packet = received.get();
    EXPECT_EQ(text_at(packet, 40), login.user);
    EXPECT_EQ(text_at(packet, 44, true), login.password);
    EXPECT_EQ(text_at(packet, 68), login.database);
}

}  // namespace
}  // namespace virmo::odbc
