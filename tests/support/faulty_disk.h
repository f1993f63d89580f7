#pragma once

#include <functional>
#include <mutex>

#include "platform/host/file_system.h"

namespace virmo::test {

/// The machine's file system with a fault on demand. A change is any creation, write, truncation, sync,
/// rename or removal. To try each in turn: `for (int n = 1;; ++n) { disk.plan(fault, n); ...; if
/// (!disk.struck()) break; }`.
class FaultyDisk : public host::PosixFileSystem {
public:
    enum class Fault {
        once,          ///< that change fails, a write after half of its bytes; later ones succeed
        from_then_on,  ///< so does every later one: the files stay as a process killed there would leave them
    };

    /// Strikes at the `nth` change from now, counted from 1.
    void plan(Fault fault, int nth);
    void heal() { countdown_ = 0, broken_ = false; }
    bool struck() const { return struck_; }

    /// Told of each change before it is made ("write", "sync", "rename", ...) with the path. It may throw.
    /// Files synced together tell it from several threads, one at a time.
    std::function<void(std::string_view change, const std::string& path)> on_change;
    /// Answers for the free space of a path when it gives a value: the capacity of a diskette.
    std::function<std::optional<std::uint64_t>(const std::string& path)> space;
    /// Whether it syncs a whole file system at once, as the journalling ones of a disk do: a change
    /// "sync all" with the directory that the files went to, which stands for every file of the disk.
    bool whole_syncs = false;

    std::unique_ptr<host::File> open(const std::string& path, host::Access access,
                                     const std::string& name) override;
    void rename(const std::string& from, const std::string& to) override;
    void remove(const std::string& path) override;
    void make_directory(const std::string& path) override;
    void sync_directory(const std::string& path) override;
    std::unique_ptr<host::WholeSync> whole_sync(const std::string& directory) override;
    std::uint64_t free_space(const std::string& path) override;

private:
    class FaultyFile;
    class FaultyWholeSync;

    void change(std::string_view kind, const std::string& path, const std::function<void()>& partly = {});

    /// Recursive, for what `on_change` does may change the disk again.
    std::recursive_mutex mutex_;
    Fault fault_ = Fault::once;
    int countdown_ = 0;
    bool broken_ = false;
    bool struck_ = false;
};

}  // namespace virmo::test
