#pragma once

#include "platform/host/files.h"

namespace virmo::backup {

/// The file that vouches for a complete backup and says how it was made. What an older marker lacks has its
/// default.
struct Marker {
    Date datzal;                        ///< day of the backup
    std::string datcas;                 ///< its time
    bool datpak = false;                ///< it is packed
    std::optional<bool> datpno;         ///< true in every marker but those of older versions
    std::optional<bool> datzno;         ///< only in markers of older versions
    std::optional<std::string> datcdi;  ///< number of this diskette; older markers may lack it
    bool datnex = false;                ///< another diskette follows
    bool datbac = false;                ///< it holds the whole company directory
    std::string datco = "Z";            ///< "Z" backup, "E" export
    std::string datcry = "N";           ///< "Y" for a ZIP file with a password
    std::string datzip = "N";           ///< "Y" for a ZIP file
    std::string datuse;                 ///< who made it

    friend bool operator==(const Marker&, const Marker&) = default;
};

/// The path of a directory's marker.
std::string marker_in(std::string_view directory);

/// Nothing when there is no marker, or none that can be read: such a file vouches for nothing.
std::optional<Marker> read_marker(const host::Files& files, std::string_view path);

/// On return the marker is gone also from the disk, so that its backup may be overwritten.
void withdraw_marker(const host::Files& files, std::string_view directory);

}  // namespace virmo::backup
