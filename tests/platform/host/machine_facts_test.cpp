/*
 * Checks the processor count against the affinity mask. A child process narrows its own mask,
 * counts again and reports through its exit, so the test process keeps its processors.
 */
#include "platform/host/machine_facts.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <stdexcept>

#include "support/process.h"

namespace virmo::host {
namespace {

/// Whether a process held to the first `count` of this one's processors, as `taskset` holds it, counts them.
bool counts_when_held_to(int count) {
    test::Child child([count] {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        ::sched_getaffinity(0, sizeof allowed, &allowed);
        cpu_set_t held;
        CPU_ZERO(&held);
        // Allowed processors may have gaps: with 2 and 5 allowed and a count of 2, the loop skips
        // 0, 1, 3 and 4. A count above the allowed processors would run past the mask.
        for (int processor = 0, taken = 0; taken < count; ++processor) {
            if (!CPU_ISSET(processor, &allowed)) continue;
            CPU_SET(processor, &held);
            ++taken;
        }
        if (::sched_setaffinity(0, sizeof held, &held) != 0 ||
            usable_processors() != static_cast<unsigned>(count))
            throw std::runtime_error("not counted");
    });
    return child.wait() == 0;
}

TEST(MachineFacts, TheUsableProcessorsAreThoseThatTheProcessMayRunOn) {
    for (int count = 1; count <= std::min<int>(3, usable_processors()); ++count)
        EXPECT_TRUE(counts_when_held_to(count)) << count;
}

}  // namespace
}  // namespace virmo::host
