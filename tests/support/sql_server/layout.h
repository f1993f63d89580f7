#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/base/text.h"

/// What the fixture and the driver agree on. A simulated server is a directory, whose path is its address,
/// so that a program started by a test reaches it too.
namespace virmo::test::server {

/// The user's name and password, a line each.
constexpr const char* login_file = "/login";
/// A line for each statement that was run: its text, " --" and its parameters.
constexpr const char* log_file = "/log";
/// A line for each fault: its kind, how many statements it lets pass and the text they hold, between tabs.
constexpr const char* faults_file = "/faults";
/// A line for each finished `sqlzaloha`: the directory, a tab and the database.
constexpr const char* backups_file = "/backups";

enum class Fault : char { refuse = 'r', drop = 'd', drop_in_fetch = 'f' };

/// The values of a connection string by their keys, read as Debian's driver for SQL Server reads it.
inline text::NameMap<std::string> connection_keys(std::string_view rest) {
    text::NameMap<std::string> keys;
    for (std::size_t equals = 0; (equals = rest.find('=')) != std::string_view::npos;) {
        const std::string key = text::trim(rest.substr(0, equals));
        rest.remove_prefix(equals + 1);

        const bool braced = rest.starts_with('{');
        const std::size_t end = std::min(rest.find(braced ? "};" : ";"), rest.size());
        keys.emplace(key, braced ? rest.substr(1, end - 1) : text::trim_view(rest.substr(0, end)));
        rest.remove_prefix(std::min(end + (braced ? 2 : 1), rest.size()));
    }
    return keys;
}

}  // namespace virmo::test::server
