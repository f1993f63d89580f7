#pragma once

#include <string>
#include <string_view>

#include "platform/host/network.h"

namespace virmo::net {

constexpr int http_port = 80;

/// The server that a web address names, with the scheme's port when it names none. The host is empty when the
/// text is no such address.
host::Endpoint server_of(std::string_view url);

}  // namespace virmo::net
