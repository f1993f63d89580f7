#pragma once

#include <functional>

#include "platform/host/clock.h"

namespace virmo::runtime {

class Runtime;

/// Ticks in the event loop, by the runtime's clock.
class Timer : Pinned {
public:
    Timer(Runtime& runtime, std::function<void()> tick);
    ~Timer();

    host::Milliseconds interval() const { return interval_; }
    /// Starts the countdown anew; 0 stops the timer.
    void set_interval(host::Milliseconds interval);
    void restart() { set_interval(interval_); }

private:
    friend class Runtime;

    bool is_counting() const { return interval_.count() > 0 && !ticking_; }

    Runtime& runtime_;
    std::function<void()> tick_;
    host::Milliseconds interval_{};
    host::Milliseconds due_{};
    bool ticking_ = false;
};

}  // namespace virmo::runtime
