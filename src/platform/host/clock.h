#pragma once

#include <chrono>
#include <ctime>

#include "platform/base/date.h"
#include "platform/base/guards.h"

namespace virmo::host {

using Milliseconds = std::chrono::milliseconds;

/// The time as a workstation sees it. Tests put one in its place that moves only when told to.
class Clock : Pinned {
public:
    virtual ~Clock() = default;

    /// Local time.
    virtual DateTime now() const = 0;
    /// Of the current second, 0 to 999.
    virtual int millisecond() const = 0;
    /// Since some fixed moment; never goes back.
    virtual Milliseconds elapsed() const = 0;
    virtual void sleep(Milliseconds duration) = 0;

    Date today() const { return now().date(); }
};

class SystemClock final : public Clock {
public:
    DateTime now() const override;
    int millisecond() const override;
    Milliseconds elapsed() const override;
    void sleep(Milliseconds duration) override;
};

/// A time stamp of the operating system in the local time zone; empty outside the calendar.
DateTime local_time(std::time_t time);

}  // namespace virmo::host
