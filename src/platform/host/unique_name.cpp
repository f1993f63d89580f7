#include "platform/host/unique_name.h"

#include <sys/random.h>

#include <cstdint>

#include "platform/base/error.h"

namespace virmo::host {

std::string unique_name() {
    // Chance, not the clock: workstations that start in the same instant must not agree.
    std::uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, 0) != sizeof bits)
        fail(Errc::read_failed, "Cannot get random numbers");

    constexpr std::string_view alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string name = "_";
    for (; name.size() < 10; bits /= alphabet.size()) name += alphabet[bits % alphabet.size()];
    return name;
}

}  // namespace virmo::host
