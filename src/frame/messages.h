#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::frame {

/// A message from one session to another.
struct SessionMessage {
    std::string idlogin;   ///< the recipient's session
    int nstatus = 0;       ///< what the recipient does about it
    std::string uzivatel;  ///< the sender's display name
    std::string csprava;   ///< the text; 200 characters of it are kept
};

/// The installation's table `e_usermsg`. It stays open, in a data session of its own, for as long as the
/// object lives. A deleted row is a message that was taken; the next one gets its place.
class Mailbox {
public:
    explicit Mailbox(runtime::Runtime& runtime);

    /// Makes the table when it is missing.
    void store(const SessionMessage& message);
    /// Removes the first message for that session and gives it. Nothing when there is none or it cannot be
    /// removed now, so none is given twice.
    std::optional<SessionMessage> take(const std::string& idlogin);

private:
    std::string path() const;
    db::Cursor& table();

    runtime::Runtime& runtime_;
    db::Session session_;
};

}  // namespace virmo::frame
