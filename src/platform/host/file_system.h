#pragma once

#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/date.h"
#include "platform/host/file.h"

namespace virmo::host {

enum class Access {
    read,
    update,      ///< read and write a file that exists
    create,      ///< make the file, or empty the one that is there
    create_new,  ///< make the file; `file_exists` when it is there
    ensure,      ///< make the file, or keep the one that is there
    /// Make the file, or write over the plain file of that name, which keeps its blocks: to this opening it
    /// holds only what is written through it, and the old bytes behind that are cut off once the file is
    /// synced, asked what it is, or closed. What is not this user's own plain file, which it may write and
    /// which has no other name, is replaced: a link, for one.
    write_over,
};

/// Tells which names were added to the directories that it watches, and which were taken from them, whoever
/// did it. A change is told once the call that made it has returned.
class DirectoryWatch : Pinned {
public:
    struct Event {
        enum class Kind {
            added,
            removed,
            /// What the directory holds is no longer told: it was removed or moved, or too much happened at
            /// once. The watch has ended for a directory, or for all of them when `directory` is negative.
            lost,
        };
        int directory = 0;
        Kind kind = Kind::lost;
        std::string name;
    };

    virtual ~DirectoryWatch() = default;

    /// The number by which events name the directory; one directory has one number, however its path is
    /// spelled. Nothing when its changes cannot all be told: on a network drive, whose changes are made on
    /// other machines, or beyond the system's limit of watches.
    virtual std::optional<int> add(const std::string& directory) = 0;
    virtual void remove(int directory) = 0;
    /// The events since the last call, in the order of the changes.
    virtual std::vector<Event> take() = 0;
};

/// An entry of a directory as the directory's listing tells of it.
struct ListedEntry {
    std::string name;
    /// Where the listing tells it without a look at the entry itself: not for a link, which leads to what it
    /// is, nor on a file system whose listings do not say.
    std::optional<bool> is_directory;
};

/// The files of one file system, put on the disk all at once.
class WholeSync {
public:
    virtual ~WholeSync() = default;
    /// Returns once every file written to the file system, and every name in it, is on the disk. Fails when a
    /// write there failed since this was made, whosever it was.
    virtual void sync() = 0;
};

/// The one way to the disk, by the machine's own paths. Tests put a failing one in its place; everything
/// else goes through `Files`. Each failure is an `Error`.
class FileSystem : Pinned {
public:
    virtual ~FileSystem() = default;

    /// `name` is what error texts call the file.
    virtual std::unique_ptr<File> open(const std::string& path, Access access, const std::string& name) = 0;
    /// Of what the path leads to, links followed. Nothing when there is no such thing.
    virtual std::optional<FileStatus> status(const std::string& path) = 0;
    /// The entries of a directory in no order; none when there is no such directory.
    virtual std::vector<std::string> names(const std::string& directory) = 0;
    /// The same, each with what the listing tells of it; unless a file system does better, nothing.
    virtual std::vector<ListedEntry> entries(const std::string& directory);
    /// The status of each of the directory's entries by these names, in their order, as `status` tells it.
    virtual std::vector<std::optional<FileStatus>> statuses(const std::string& directory,
                                                            const std::vector<std::string>& names);
    /// Null when this file system tells of no changes, also when it cannot do so now.
    virtual std::unique_ptr<DirectoryWatch> watch_directories() { return nullptr; }
    /// In one step, replacing a file at `to`.
    virtual void rename(const std::string& from, const std::string& to) = 0;
    /// A file, a link or an empty directory.
    virtual void remove(const std::string& path) = 0;
    /// A file whose name must be free at once, while its space may come back a little later: giving back
    /// the space of a large file can keep a disk busy for long. Unless a file system does better, `remove`.
    virtual void remove_soon(const std::string& path) { remove(path); }
    /// Returns once every file given to `remove_soon` is gone.
    virtual void wait_for_removals() {}
    virtual void make_directory(const std::string& path) = 0;
    /// Returns once the names in the directory are on the disk.
    virtual void sync_directory(const std::string& path) = 0;
    /// Makes the files durable, side by side where the file system can, so that the disk commits them
    /// together and not one after another; unless it does better, one after another before it returns. The
    /// future is ready once each file is on the disk, and throws the first failure once every file has been
    /// tried. The files must stay open until then.
    virtual std::future<void> sync_together(std::vector<File*> files);
    /// For files written to the directory's file system from now on, which need not stay open: where one
    /// commit of the whole file system is as sure as a sync of each file, and far cheaper for many. Null
    /// where each file must be synced, as on a network drive, unless a file system does better.
    virtual std::unique_ptr<WholeSync> whole_sync(const std::string& /*directory*/) { return nullptr; }
    virtual void set_permissions(const std::string& path, unsigned permissions) = 0;
    virtual std::uint64_t free_space(const std::string& path) = 0;
};

/// The threads on which a `PosixFileSystem` syncs files.
class SyncThreads;

/// The machine's own file system.
class PosixFileSystem : public FileSystem {
public:
    PosixFileSystem();
    /// Waits until every file given to `remove_soon` is gone.
    ~PosixFileSystem() override;

    std::unique_ptr<File> open(const std::string& path, Access access, const std::string& name) override;
    std::optional<FileStatus> status(const std::string& path) override;
    std::vector<std::string> names(const std::string& directory) override;
    /// Whether each is a directory, save for links and where the file system does not say.
    std::vector<ListedEntry> entries(const std::string& directory) override;
    /// Those of a large directory side by side.
    std::vector<std::optional<FileStatus>> statuses(const std::string& directory,
                                                    const std::vector<std::string>& names) override;
    /// Watches only directories on the machine's own disks and in memory.
    std::unique_ptr<DirectoryWatch> watch_directories() override;
    void rename(const std::string& from, const std::string& to) override;
    void remove(const std::string& path) override;
    /// Gives the file at once a hidden name beside it, as a `Replacement` writes aside, and deletes it on a
    /// thread of its own; what a killed program leaves so is for `Replacement::remove_abandoned`. A file that
    /// cannot be renamed is removed at once. A file that, renamed, cannot be deleted stays under its hidden
    /// name.
    void remove_soon(const std::string& path) override;
    void wait_for_removals() override;
    void make_directory(const std::string& path) override;
    void sync_directory(const std::string& path) override;
    /// On threads of its own, so that the file system's journal takes them in one commit.
    std::future<void> sync_together(std::vector<File*> files) override;
    /// On the journalling file systems of the machine's own disks.
    std::unique_ptr<WholeSync> whole_sync(const std::string& directory) override;
    void set_permissions(const std::string& path, unsigned permissions) override;
    std::uint64_t free_space(const std::string& path) override;

private:
    class Remover;
    std::unique_ptr<File> open_to_write_over(const std::string& path, const std::string& name);

    std::unique_ptr<Remover> remover_;
    /// Shared with the open files, which sync on them in the background.
    std::shared_ptr<SyncThreads> sync_threads_;
};

}  // namespace virmo::host
