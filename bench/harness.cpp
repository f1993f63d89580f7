/*
 * Measures work by its fastest run or by the peak memory of a forked child, and prints the results
 * beside their limits. Each check of Figures ends in verdict, which can clear the shared flag but
 * not set it again, so a single miss makes the exit status 1 whatever follows.
 */
#include "harness.h"

#include <fmt/core.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <stdexcept>

namespace virmo::bench {

// Takes the minimum because other load on the machine can only lengthen a run. If runs is zero,
// the work is not called and the largest double comes back.
double seconds(const std::function<void()>& work, int runs, const std::function<void()>& prepare) {
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < runs; ++run) {
        if (prepare) prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

double seconds_unless_long(const std::function<void()>& work, int runs, const std::function<void()>& prepare,
                           double long_run) {
    // The first run counts as one of the runs. With three runs and a long_run of 5, a first run of
    // 6 s is returned at once, while one of 2 s is compared with two more.
    const double first = seconds(work, 1, prepare);
    return first > long_run || runs <= 1 ? first : std::min(first, seconds(work, runs - 1, prepare));
}

double peak_megabytes(const std::function<void()>& work) {
    // Text still in the buffer would be copied into the child and could then be printed twice.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        work();
        // Skips the exit handlers and static destructors, which belong to the parent.
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    // The status is nonzero both when the child exits with an error and when a signal kills it.
    if (wait4(child, &status, 0, &usage) != child || status != 0) throw std::runtime_error("the work failed");
    // Linux reports ru_maxrss in kilobytes.
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

Figures::Figures(std::string_view title) {
    fmt::print("\n{}\n", title);
}

void Figures::ratio(std::string_view what, double ours, double peer, double limit) {
    compare(what, ours, peer, limit, "s");
}

void Figures::ratio_in_milliseconds(std::string_view what, double ours, double peer, double limit) {
    compare(what, ours * 1000, peer * 1000, limit, "ms");
}

void Figures::compare(std::string_view what, double ours, double peer, double limit, std::string_view unit) {
    // The times take the same columns in either unit.
    const std::size_t width = 9 - unit.size();
    fmt::print("  {:<56} {:{}.3f} {} / {:{}.3f} {} = {:6.2f}  limit {:5.2f}  {}\n", what, ours, width, unit,
               peer, width, unit, ours / peer, limit, verdict(ours <= peer * limit));
}

void Figures::at_most(std::string_view what, double figure, double limit, std::string_view unit) {
    fmt::print("  {:<56} {:29.2f} {:<2} limit {:5.4g}  {}\n", what, figure, unit, limit,
               verdict(figure <= limit));
}

// Prints nothing when the condition holds, so the line appears only for a miss.
void Figures::require(bool condition, std::string_view what) {
    if (!condition) fmt::print("  {:<56} {}\n", what, verdict(false));
}

std::string_view Figures::verdict(bool held) {
    all_held_ = all_held_ && held;
    return held ? "ok" : "MISSED";
}

}  // namespace virmo::bench
