#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/base/error.h"

namespace virmo::net {

/// How long a server may stay silent where no caller chooses another time.
constexpr std::chrono::seconds default_timeout{25};

/// The internet error numbers of Windows, which the suite's forms know by value.
enum class Cause : int {
    no_socket = 12001,
    timed_out = 12002,
    refused = 12003,  ///< the server answered, and said no
    invalid_address = 12005,
    unknown_host = 12007,
    login_refused = 12015,
    not_connected = 12016,
    cancelled = 12017,
    cannot_connect = 12029,
    connection_lost = 12030,
    untrusted_certificate = 12045,
    bad_answer = 12152,
};

/// What this folder throws about a server or the way to it. Faults of local files stay plain `Error`s.
class Failure : public Error {
public:
    Failure(Cause cause, const std::string& text, std::string reply = {})
        : Error(Errc::connection, text), cause_(cause), reply_(std::move(reply)) {}

    Cause cause() const { return cause_; }
    /// The last line that an FTP server sent; empty when there was none.
    const std::string& reply() const { return reply_; }

private:
    Cause cause_;
    std::string reply_;
};

/// A name or address as a request carries it: in code page 1250. Throws `invalid_address` when it has a line
/// break or another control character, with which it could pass for a further command.
std::string wire_text(std::string_view text);

}  // namespace virmo::net
