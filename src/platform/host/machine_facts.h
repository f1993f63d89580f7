#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/base/date.h"
#include "platform/host/regional_dates.h"

namespace virmo::host {

/// What a program knows of its machine. A runtime keeps one as a service, which a test may change. What is
/// not known is empty; directories are the machine's own paths.
struct MachineFacts {
    /// Those of this machine.
    MachineFacts();

    std::string user_name;
    /// Without its domain, in upper case.
    std::string computer_name;
    /// The print system's default for this user.
    std::string default_printer;
    std::string temporary_directory;

    // Linux has no counterpart of these two.
    std::string windows_directory;
    std::string system_directory;

    std::string system_name;
    int major_version = 0;
    int minor_version = 0;
    int build_number = 0;

    /// Of the console programs of the user's region: 850 in western Europe, otherwise 852.
    int oem_code_page = 852;
    /// The user's region, whose dates the suite writes by default: the one that the environment's language
    /// names, Slovak when it names none of those of `regional_dates.h`.
    int user_locale = locale::slovak;

    // The look of the desktop, which the windows layer fills in when there is a display.
    static constexpr int highlight_colour = 13;
    std::string message_font;
    std::string menu_font;
    /// By the suite's index, red in the low byte.
    std::map<int, int> colours;
};

/// How many processors this process may run on, as its affinity allows (so `taskset` is heeded); at least 1.
unsigned usable_processors();

/// Lets this process hold as many open files as its hard limit allows, and returns that number. Most
/// systems set a far lower soft limit by default, for the sake of programs that watch descriptors with
/// `select`, which ours do not.
std::uint64_t allow_open_files();

/// Of the volume that holds one of the machine's own paths; nothing when there is no such path.
std::optional<std::uint32_t> volume_serial(const std::string& native_path);

enum class DaylightSaving { unknown_here, standard_time, in_force };

/// At that local time in the machine's time zone.
DaylightSaving daylight_saving(DateTime time);

}  // namespace virmo::host
