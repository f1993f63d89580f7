#pragma once

#include "frame/messages.h"

namespace virmo::frame {

/// The application timer: brings this session its messages and carries out a forced end. A program keeps it
/// in the variable `tmrapl`, which the shut-down releases.
class tmrapl : public Object, public runtime::Timer {
public:
    enum class Start { polling, forced_end };

    explicit tmrapl(runtime::Runtime& runtime, Start start = Start::polling);

    bool lshutdown = false;  ///< the next tick ends the application

    /// One poll: handles the first message for this session.
    void zistispravu();
    /// The forced end. An open form is only asked to close, so it takes a tick for each.
    void shutdown();

private:
    void tick();
    void handle(const SessionMessage& message);

    runtime::Runtime& runtime_;
    Mailbox mailbox_;
};

/// The inactivity timer: logs the session off and shows the log-in form again. Its creator sets the interval
/// and restarts it whenever the user does something.
class timeract : public Object, public runtime::Timer {
public:
    explicit timeract(runtime::Runtime& runtime);
};

}  // namespace virmo::frame
