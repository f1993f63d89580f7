#pragma once

#include <functional>

#include "platform/host/files.h"

/// Archive volumes: one cabinet cut into the files `<base>_1.cab`, `<base>_2.cab` and so on.
namespace virmo::archive {

/// Told, on the caller's thread, how many of all the bytes are packed.
using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;

/// Packs files under their bare names into volumes of at most `volume_size` bytes, and gives the volumes'
/// paths. An older set of that base is replaced. On return the set is on the disk; after a failure nothing of
/// it is left. The format takes no file of 2 GB or more.
std::vector<std::string> pack_volumes(const host::Files& files, std::string_view base,
                                      const std::vector<std::string>& sources, std::uint32_t volume_size,
                                      const Progress& progress = {});

/// The paths of all volumes of the set that `volume` belongs to, from the first. A volume that is missing,
/// cut short or of another set is an `Error`.
std::vector<std::string> volume_set(const host::Files& files, std::string_view volume);
/// Whether every volume of that set is there, whole and of the set. Any other failure to read one is an
/// `Error`.
bool is_whole_set(const host::Files& files, std::string_view volume);

/// Unpacks the whole set that `volume` belongs to and gives the paths of the files. No file of the directory
/// is replaced before every entry was read and found sound; an entry that leads out of it is an `Error`.
std::vector<std::string> unpack_volumes(const host::Files& files, std::string_view volume,
                                        std::string_view directory);

}  // namespace virmo::archive
