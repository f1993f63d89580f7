/*
 * Gathers what the environment, the user database, the print system's files and the kernel tell of
 * this machine. The constructor of `MachineFacts` fills its fields once, with fallbacks for what
 * is not told, while the free functions at the end ask the system anew at each call. The locale
 * variables are read with a different middle name for the code page and for the dates, so the two
 * may follow different languages.
 */
#include "platform/host/machine_facts.h"

#include <pwd.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <thread>

#include "platform/base/text.h"

namespace virmo::host {

namespace {

/// The first of these environment variables that is not empty.
std::string environment(std::initializer_list<const char*> names, const char* fallback = "") {
    // The order of the names is their precedence. A variable that is set but empty counts as not
    // set.
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return fallback;
}

std::string current_user() {
    passwd entry{};
    passwd* found = nullptr;
    std::array<char, 4096> buffer{};
    ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
    // `found` stays null when the user has no entry and also when the lookup fails, as with too
    // small a buffer. The name lies in `buffer` and is copied out before that ends.
    return found != nullptr ? found->pw_name : environment({"USER", "LOGNAME"});
}

/// The word after the keyword on the first line of a file that begins with it.
std::string word_after(const std::string& path, std::string_view keyword) {
    // A file that cannot be opened gives no lines, and so an empty word.
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        if (!line.starts_with(keyword)) continue;
        // In "Default office/duplex" the keyword takes 8 characters and the slash stands at 14,
        // which leaves the 6 of "office". Without a closing character the length is far too large,
        // and `substr` cuts it at the end of the line.
        return line.substr(keyword.size(), line.find_first_of(" />", keyword.size()) - keyword.size());
    }
    return {};
}

/// In the print system's own order, but from its files: asking its server could stall an unattended run.
std::string chosen_printer() {
    std::string name = environment({"LPDEST", "PRINTER"});
    if (name.empty()) name = word_after(environment({"HOME"}) + "/.cups/lpoptions", "Default ");
    if (name.empty()) name = word_after("/etc/cups/lpoptions", "Default ");
    if (name.empty()) name = word_after("/etc/cups/printers.conf", "<DefaultPrinter ");
    return name;
}

bool is_western_locale() {
    constexpr std::array<std::string_view, 12> western{"da_", "de_", "en_GB", "en_IE", "es_", "fi_",
                                                       "fr_", "it_", "nb_",   "nl_",   "pt_", "sv_"};
    const std::string locale = environment({"LC_ALL", "LC_COLLATE", "LANG"});
    // "de_AT.UTF-8" is western by its "de_"; "en_US" and "C" are not in the list and lead to 852.
    return std::ranges::any_of(western, [&](std::string_view start) { return locale.starts_with(start); });
}

int environment_locale() {
    const std::string language = environment({"LC_ALL", "LC_TIME", "LANG"});
    // The first match counts, so the longer beginnings stand before "en": "en_IE.UTF-8" gives the
    // British dates, "en_AU" the American ones.
    constexpr std::pair<std::string_view, int> regions[] = {
        {"sk", locale::slovak},        {"cs", locale::czech},      {"en_GB", locale::english_uk},
        {"en_IE", locale::english_uk}, {"en", locale::english_us},
    };
    for (const auto& [start, region] : regions) {
        if (language.starts_with(start)) return region;
    }
    return locale::slovak;
}

bool is_daylight_saving(DateTime time) {
    std::tm parts{};
    // `tm` counts years from 1900 and months from 0, so July 2024 is 124 and 6.
    parts.tm_year = time.date().year() - 1900;
    parts.tm_mon = time.date().month() - 1;
    parts.tm_mday = time.date().day();
    parts.tm_hour = time.hour();
    // A negative value has `mktime` find out from the time zone whether summer time holds, and
    // write the answer back here.
    parts.tm_isdst = -1;
    std::mktime(&parts);
    return parts.tm_isdst > 0;
}

}  // namespace

MachineFacts::MachineFacts()
    : user_name(current_user()),
      default_printer(chosen_printer()),
      temporary_directory(environment({"TMPDIR"}, "/tmp")),
      oem_code_page(is_western_locale() ? 850 : 852),
      user_locale(environment_locale()) {
    utsname system{};
    // Without an answer the names stay empty and the versions 0.
    if (::uname(&system) != 0) return;

    const std::string_view node = system.nodename;
    computer_name = text::upper(node.substr(0, node.find('.')));
    system_name = system.sysname;

    std::vector<std::string> numbers = text::split(system.release, ".");
    // Makes the three indexes below valid: "6.8" gets an empty third part, which reads as 0. In
    // "6.8.0-45-generic" the third part is "0-45-generic", where `strtol` stops at the hyphen.
    numbers.resize(3);
    const auto number = [&](std::size_t at) {
        return static_cast<int>(std::strtol(numbers[at].c_str(), {}, 10));
    };
    major_version = number(0);
    minor_version = number(1);
    build_number = number(2);
}

unsigned usable_processors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // A machine with more processors than the set has room for refuses it, and has plenty to share.
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return std::max(1U, static_cast<unsigned>(CPU_COUNT(&allowed)));
    // The library may answer 0 when it does not know.
    return std::max(1U, std::thread::hardware_concurrency());
}

std::uint64_t allow_open_files() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    if (limit.rlim_cur < limit.rlim_max) {
        const rlimit raised{limit.rlim_max, limit.rlim_max};
        // The raised limit is taken over only when the system accepted it, so the number returned
        // is the one in force.
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    return limit.rlim_cur;
}

std::optional<std::uint32_t> volume_serial(const std::string& native_path) {
    struct statvfs volume {};
    if (::statvfs(native_path.c_str(), &volume) != 0) return std::nullopt;
    // Keeps the low 32 bits of an identity that may be wider.
    return static_cast<std::uint32_t>(volume.f_fsid);
}

DaylightSaving daylight_saving(DateTime time) {
    if (is_daylight_saving(time)) return DaylightSaving::in_force;
    // Either hemisphere has its summer in one of these two months.
    const int year = time.date().year();
    const bool observed =
        is_daylight_saving(DateTime(Date(year, 1, 15))) || is_daylight_saving(DateTime(Date(year, 7, 15)));
    // A January day where July has summer time gives `standard_time`; a zone with summer time in
    // neither month gives `unknown_here`.
    return observed ? DaylightSaving::standard_time : DaylightSaving::unknown_here;
}

}  // namespace virmo::host
