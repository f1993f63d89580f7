#pragma once

#include <map>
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

/// The values of a connection string by their keys, read as drivers read it.
inline text::NameMap<std::string> connection_keys(std::string_view rest) {
    text::NameMap<std::string> keys;
    for (std::size_t equals = 0; (equals = rest.find('=')) != std::string_view::npos;) {
        const std::string key = text::trim(rest.substr(0, equals));
        rest.remove_prefix(equals + 1);

        std::string value;
        const bool braced = rest.starts_with('{');
        std::size_t at = braced ? 1 : 0;
        for (; at < rest.size(); ++at) {
            if (braced && rest.substr(at).starts_with("}}")) {
                ++at;
            } else if (rest[at] == (braced ? '}' : ';')) {
                break;
            }
            value += rest[at];
        }
        keys.emplace(key, braced ? value : text::trim(value));
        const std::size_t end = rest.find(';', at);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return keys;
}

}  // namespace virmo::test::server
