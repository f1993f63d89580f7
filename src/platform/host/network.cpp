/*
 * Judges the line by the machine's network interfaces: one that qualifies is enough, and a list
 * that cannot be read counts as not connected.
 */
#include "platform/host/network.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace virmo::host {
namespace {

bool leads_outside(const ifaddrs& interface) {
    const sockaddr* address = interface.ifa_addr;
    // Comparing both masked flags with one asks for running and not loopback at once.
    return address != nullptr && (address->sa_family == AF_INET || address->sa_family == AF_INET6) &&
           (interface.ifa_flags & (IFF_RUNNING | IFF_LOOPBACK)) == IFF_RUNNING;
}

}  // namespace

LineState SystemNetwork::state() const {
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0) return {};
    const Finally release([&] { ::freeifaddrs(interfaces); });

    for (const ifaddrs* each = interfaces; each != nullptr; each = each->ifa_next) {
        if (leads_outside(*each)) return {.connected = true};
    }
    return {};
}

}  // namespace virmo::host
