#pragma once

#include "platform/host/machine_facts.h"
#include "platform/runtime/runtime.h"

namespace virmo::frame {

/// Facts about the machine, as the suite asks for them. What the machine does not know is an empty text.
class getsystem {
public:
    explicit getsystem(runtime::Runtime& runtime);

    std::string cfontmessage;  ///< face of the message font, after `getsysfont`
    std::string cfontmenu;     ///< face of the menu font, after `getsysfont`

    /// The name of the user logged in.
    std::string getusername() const { return facts_.user_name; }
    /// The machine's name, without its domain, in upper case.
    std::string getcomputername() const { return facts_.computer_name; }
    /// The print system's default printer for this user.
    std::string getdefaultprinter() const { return facts_.default_printer; }

    /// Fills `cfontmessage` and `cfontmenu` with the desktop's fonts.
    void getsysfont();
    /// Red in the low byte; 0 for a colour that the desktop does not have. Index 13 is the highlight.
    int getsyscolor(int index) const;

    /// The system's own directory, as a suite path; empty here, where Linux has none.
    std::string getwindir() const;
    /// The directory of the system's libraries, as a suite path; empty here as well.
    std::string getwinsysdir() const;
    /// With its trailing backslash.
    std::string getwintempdir() const;
    /// The serial number of the volume with that root, by default the current drive; "0" when there is none.
    std::string getvolumename(std::string_view cvolume = {}) const;

    /// The ODBC driver to use for SQL Server.
    std::string getnativeclient() const;
    /// The list of the network's computers. This system has none: says so in a message box and gives false.
    bool getnetcomp() const;
    /// Whether the machine is connected to a network now.
    bool isinetonline() const { return runtime_.network.state().connected; }
    /// 0 when the time zone knows no daylight saving, 1 in standard time, 2 in daylight-saving time.
    int gettimezone() const;
    /// Lets stored code call `GetDateFormat(locale, flags, date, picture)`, which gives the date written by
    /// the picture in the words of the region; without a picture, in the region's short form, or for the flag
    /// 2 its long form, for 8 the month and year, for 128 the day and month. The locales 0, 1024 and 2048 are
    /// the user's; an argument that is no date means today. An empty text when the region is not known, or
    /// the flags are, or a picture comes with flags. Always true.
    bool getdateformat();
    /// The operating system's version: 0 in full, 1 its name with the major and minor version, 3 the major,
    /// 4 the minor, 5 the build number. Empty for any other type.
    std::string getwinversion(int type = 0) const;

    // Little-endian numbers in the structures that programs exchange.

    /// Four bytes.
    static Bytes long2str(std::uint32_t number);
    /// Of the first four bytes.
    static std::uint32_t str2long(const Bytes& bytes);
    /// Of the first `count` bytes, up to eight.
    static std::uint64_t strtobin(const Bytes& bytes, std::size_t count);

private:
    std::string suite_path(const std::string& native_path) const;

    runtime::Runtime& runtime_;
    const host::MachineFacts& facts_;
};

}  // namespace virmo::frame
