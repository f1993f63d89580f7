#pragma once

#include <functional>
#include <string_view>

namespace virmo::bench {

/// Seconds that the fastest of `runs` runs of `work` takes. `prepare` runs before each and is not timed.
double seconds(const std::function<void()>& work, int runs = 3, const std::function<void()>& prepare = {});

/// The same for work whose limit lies far below `long_run` seconds. A first run that takes longer misses it
/// by so much that more runs would change nothing, and is taken alone.
double seconds_unless_long(const std::function<void()>& work, int runs,
                           const std::function<void()>& prepare = {}, double long_run = 5);

/// Peak resident memory, in megabytes, of a child process that does `work` and nothing else.
/// The child starts as a copy of this process, so call it before anything large is loaded.
double peak_megabytes(const std::function<void()>& work);

/// Prints figures beside their limits and remembers whether all of them held.
class Figures {
public:
    explicit Figures(std::string_view title);

    /// Two times measured in this run; ours may be at most `limit` times the peer's.
    void ratio(std::string_view what, double ours, double peer, double limit);
    /// The same for times of a few milliseconds, which are shown in milliseconds: the cost of one of many
    /// tables, for instance.
    void ratio_in_milliseconds(std::string_view what, double ours, double peer, double limit);
    void at_most(std::string_view what, double figure, double limit, std::string_view unit);
    /// Guards against timing two different pieces of work.
    void require(bool condition, std::string_view what);

    int exit_status() const { return all_held_ ? 0 : 1; }

private:
    void compare(std::string_view what, double ours, double peer, double limit, std::string_view unit);
    std::string_view verdict(bool held);

    bool all_held_ = true;
};

}  // namespace virmo::bench
