#pragma once

#include <functional>

#include "platform/host/files.h"

/// Archive volumes: one cabinet cut into the files `<base>_1.cab`, `<base>_2.cab` and so on.
namespace virmo::archive {

/// Told, on the caller's thread, how many of all the bytes are packed.
using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;

/// Packs files into one set of volumes while its caller is still making them. Each file is compressed from
/// the moment it is added, on every processor that the process may use, but the set is written only by
/// `finish`, so nothing reaches its directory before the caller is ready for it. The compressed blocks that
/// wait for `finish` take a bounded amount of memory: when it is full, compression pauses until `finish`
/// writes them. Destroyed unfinished, it writes nothing.
class VolumePacker : Pinned {
public:
    explicit VolumePacker(const host::Files& files);
    ~VolumePacker();

    /// The file is packed under its bare name, and must not change any more. A missing file, and one of 2 GB
    /// or more, which the format cannot take, are an `Error`.
    void add(const std::string& source);
    /// Those added, in their order.
    const std::vector<std::string>& sources() const { return sources_; }

    /// Writes the volumes, of at most `volume_size` bytes, and gives their paths; an older set of that base
    /// is replaced. Nothing is written when no file was added. On return the set is on the disk; after a
    /// failure nothing of it is left.
    std::vector<std::string> finish(std::string_view base, std::uint32_t volume_size,
                                    const Progress& progress = {});

private:
    class Compression;

    const host::Files& files_;
    std::vector<std::string> sources_;
    std::uint64_t total_ = 0;
    std::unique_ptr<Compression> compression_;
};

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
