#pragma once

#include <functional>

#include "platform/host/files.h"

/// Archive volumes: one cabinet cut into the files `<base>_1.cab`, `<base>_2.cab` and so on.
namespace virmo::archive {

/// Told, on the caller's thread, how many of all the bytes are packed.
using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;

/// Packs files into one set of volumes while its caller is still making them. A file may be added while it is
/// being written: its bytes are compressed as they become final, on every processor that the process may use
/// and that its makers leave, but the set is written only by `finish`, so nothing reaches its directory
/// before the caller is ready for it. No file is held open while it waits. Destroyed unfinished, it writes
/// nothing.
///
/// The compressed blocks that wait for `finish` take a bounded amount of memory. Those beyond it wait on the
/// disk, in a file without a name in the spill directory; without such a directory, or once the file cannot
/// be written, compression pauses until `finish` writes them.
class VolumePacker : Pinned {
public:
    /// `makers` threads make the files while they grow, and each keeps a processor of its own until `finish`.
    explicit VolumePacker(const host::Files& files, std::string_view spill_directory = {},
                          unsigned makers = 1);
    ~VolumePacker();

    /// The file is packed under its bare name, and must not change any more. Gives what it is. A missing
    /// file, and one of 2 GB or more, which the format cannot take, are an `Error`.
    host::FileStatus add(const std::string& source);

    /// A file that is still being written, to be packed under its bare name. Gives its number among the
    /// files added.
    std::size_t add_growing(const std::string& source);
    /// The same for a full path, whose machine's own path the caller knows.
    std::size_t add_growing(const std::string& source, std::string native_source);
    /// Its bytes from `from` to `to` are in the file and will not change any more. Each run goes on where the
    /// one before ended; the bytes before the first are read only once the file is complete. A file that
    /// grows too large for the format is an `Error`.
    void grown(std::size_t file, std::uint64_t from, std::uint64_t to);
    /// All of its bytes are final. Gives what it is. The errors are those of `add`.
    host::FileStatus complete(std::size_t file);
    /// The same for a file that the caller knows to be as `status` tells.
    void complete(std::size_t file, const host::FileStatus& status);

    /// Those added, in their order.
    const std::vector<std::string>& sources() const { return sources_; }

    /// Writes the volumes, of at most `volume_size` bytes, and gives their paths; an older set of that base
    /// is replaced. Every file must be complete. Nothing is written when no file was added. On return the set
    /// is on the disk; after a failure nothing of it is left.
    std::vector<std::string> finish(std::string_view base, std::uint32_t volume_size,
                                    const Progress& progress = {});

private:
    class Compression;

    const host::Files& files_;
    std::vector<std::string> sources_;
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
