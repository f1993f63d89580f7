#pragma once

#include <atomic>

#include "platform/host/file_system.h"
#include "platform/host/listings.h"
#include "platform/host/path.h"

namespace virmo::host {

struct DirectoryEntry : FileStatus {
    std::string name;  ///< as it is spelled on the disk
    std::string path;  ///< the directory as it was given, and the name
};

/// A file that a directory holds, known by its name alone.
struct ListedFile {
    std::string name;  ///< as it is spelled on the disk
    std::string path;  ///< the directory as it was given, and the name
};

/// Where a path led on the machine when it was looked up, and what was there then: for a caller that goes on
/// to open it, so that it is not looked up again on the way.
struct Place {
    std::string path;                  ///< the suite's path, as the caller gave it
    std::string native;                ///< the machine's own path that it led to
    std::optional<FileStatus> status;  ///< nothing when nothing was there

    bool is_file() const { return status && !status->is_directory; }
};

/// The files as one workstation sees them: by the suite's paths, with its own current directory and search
/// path.
///
/// `C:` is the machine's root. Every other drive is the entry of its lower-case letter in the drives
/// directory, where an entry `c` overrides the root. Names are looked up without regard to case; a new file
/// gets the spelling it was given. A path that is not full starts at the current directory. The drives of a
/// remote desktop's client, `\\tsclient\c`, are this machine's own. Failures are `Error`s.
class Files : Pinned {
public:
    /// Both directories are the machine's own paths.
    Files(FileSystem& system, std::string drives_directory, const std::string& start_directory);

    /// `VIRMO_DRIVES`, or `~/.config/virmo/drives`.
    static std::string default_drives_directory();

    // Where things are.

    /// With drive and backslashes, without "." and "..", and with a trailing backslash only for a root.
    std::string full(std::string_view path) const;
    /// The machine's own path. Throws `invalid_path` for a drive that does not exist.
    std::string native(std::string_view path) const;
    /// The suite's path of one of the machine's own; nothing when it lies on no drive.
    std::optional<std::string> from_native(std::string_view native_path) const;
    /// The letters of the drives in alphabetical order, in upper case.
    std::string drives() const;
    static bool is_removable(char drive) {
        return drive == 'A' || drive == 'B' || drive == 'a' || drive == 'b';
    }

    const std::string& current_directory() const { return current_directory_; }
    /// Throws `invalid_path` when there is no such directory.
    void change_directory(std::string_view path);

    /// Where `find` looks after the current directory. Relative entries follow the current directory.
    std::vector<std::string> search_path;
    /// The full path of a file, looked for in the current directory and then along the search path.
    std::optional<std::string> find(std::string_view path) const;
    /// The same with where the file lies; its `path` is what `find` returns.
    std::optional<Place> find_place(std::string_view path) const;
    /// Throws `invalid_path` for a drive that does not exist.
    Place place(std::string_view path) const;

    // What is there.

    std::optional<FileStatus> status(std::string_view path) const;
    bool is_file(std::string_view path) const;
    bool is_directory(std::string_view path) const;
    /// Whether both exist and are one file or directory, however they are spelled or linked.
    bool same_place(std::string_view first, std::string_view second) const;
    /// The ordinary files, or the sub-directories, whose names match, in the order of their names.
    /// Hidden entries (those that begin with a point) are left out; a missing directory has none.
    std::vector<DirectoryEntry> list_files(std::string_view directory, std::string_view pattern = "*") const;
    /// The same files by their names alone, for a caller that needs no more: the directory's listing tells
    /// which entries are files, and only an entry of which it does not tell is asked.
    std::vector<ListedFile> list_file_names(std::string_view directory, std::string_view pattern = "*") const;
    std::vector<DirectoryEntry> list_directories(std::string_view directory,
                                                 std::string_view pattern = "*") const;
    /// The names of every entry whose name begins with `start` in any case, hidden ones too, in no order;
    /// none when there is no such directory.
    std::vector<std::string> names(std::string_view directory, std::string_view start = {}) const;
    std::uint64_t free_space(std::string_view path) const;

    // Reading and writing.

    std::unique_ptr<File> open(std::string_view path, Access access = Access::read) const;
    /// What lies at the place now, which need not be what was there when it was looked up; when nothing lies
    /// there any more, what its path leads to now.
    std::unique_ptr<File> open(const Place& place, Access access) const;
    std::string read(std::string_view path) const;
    // The next two are durable, and leave the old file or the new one whatever happens.
    void write(std::string_view path, std::string_view bytes) const;
    void copy(std::string_view from, std::string_view to) const;
    /// Within one drive, replacing a file at `to`. Durable after `sync_directory`.
    void rename(std::string_view from, std::string_view to) const;
    /// A file or an empty directory. False when there was none.
    bool remove(std::string_view path) const;
    /// A file, whose name is free on return and whose space comes back soon after
    /// (`FileSystem::remove_soon`). False when there was none.
    bool remove_soon(std::string_view path) const;
    /// Returns once the files given to `remove_soon` are gone.
    void wait_for_removals() const { system_.wait_for_removals(); }
    /// With the parents that it lacks. False when it existed.
    bool make_directory(std::string_view path) const;
    void sync_directory(std::string_view path) const;

    FileSystem& system() const { return system_; }

private:
    /// Where a path leads on the machine, and what is there when that was seen on the way.
    struct Reached {
        std::string path;
        bool is_seen = false;
        std::optional<FileStatus> status;
    };

    static std::uint32_t bit_of(char drive);
    /// The drive's entry in the drives directory, whether it is there or not.
    std::string entry_of(char drive) const;
    std::optional<std::string> root_of(char drive) const;
    /// Nothing for a drive that does not exist.
    std::optional<Reached> reach(std::string_view path) const;
    /// The same for a full path whose directory is spelled as on the disk and lies on the drive's entry in
    /// the drives directory; nothing when that is not so.
    std::optional<Reached> reach_in_directory(const std::string& whole) const;
    std::optional<std::string> try_native(std::string_view path) const;
    std::optional<FileStatus> status_at(const Reached& place) const;
    /// The machine's own path of a file or directory that is there; nothing when there is none.
    std::optional<std::string> existing(std::string_view path) const;
    /// Nothing unless it is a directory.
    std::optional<FileStatus> directory_status(const std::string& directory) const;
    /// The entry of a directory that has this name in any case; the name as given when there is none.
    std::string entry_path(const std::string& directory, const std::string& name) const;
    /// The same for a name whose exact spelling is known to be missing, with the directory's status.
    std::string in_directory(const std::string& directory, const FileStatus& status,
                             const std::string& name) const;
    /// Where a directory leads on the machine, with its status; nothing when it is no directory.
    std::optional<Reached> reach_directory(std::string_view directory) const;
    static bool is_listed(std::string_view name, std::string_view pattern);
    std::vector<DirectoryEntry> list(std::string_view directory, std::string_view pattern,
                                     bool directories) const;

    FileSystem& system_;
    std::string drives_directory_;
    std::string current_directory_;
    mutable Listings listings_;
    /// The drives whose entry in the drives directory was missing when last looked for: only a hint of where
    /// to look first, as each look for the entry tells it anew.
    mutable std::atomic<std::uint32_t> drives_without_entry_ = 0;
};

/// The new content of a file, written aside. Until `commit` the old file stays as it is, and without a commit
/// nothing is left behind.
class Replacement : Pinned {
public:
    Replacement(const Files& files, std::string_view path);
    ~Replacement();

    File& file() { return *file_; }
    /// Where the content lies until the commit, for a library that writes by the machine's own path.
    const std::string& native_path() const { return aside_; }
    void append(std::string_view bytes);

    /// Syncs the content and closes its file, so that many replacements can wait for their commit.
    void close();
    /// Closes its file without a sync, and lets the disk begin with the content: for a caller that syncs the
    /// file system whole before the commit (`FileSystem::whole_sync`).
    void close_unsynced();
    /// Syncs the content, puts it in the old file's place and syncs the directory.
    void commit();
    /// The same but for the sync of the directory, which the caller makes once for many.
    void put_in_place();

    /// Deletes what killed programs had written aside in a directory. Nobody may be writing there.
    static void remove_abandoned(const Files& files, std::string_view directory);

private:
    FileSystem& system_;
    std::string target_;
    std::string aside_;
    std::unique_ptr<File> file_;
    std::uint64_t appended_ = 0;
    bool committed_ = false;
};

/// Brings back the current directory at the end of the scope.
class [[nodiscard]] DirectoryGuard : Pinned {
public:
    explicit DirectoryGuard(Files& files) : files_(files), previous_(files.current_directory()) {}
    DirectoryGuard(Files& files, std::string_view enter) : DirectoryGuard(files) {
        files.change_directory(enter);
    }
    ~DirectoryGuard() {
        attempt([this] { files_.change_directory(previous_); });
    }

private:
    Files& files_;
    std::string previous_;
};

/// The directory part of one of the machine's own paths.
std::string native_directory(std::string_view native_path);

}  // namespace virmo::host
