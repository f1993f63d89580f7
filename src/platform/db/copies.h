#pragma once

#include <future>
#include <map>
#include <set>

#include "platform/db/cursor.h"
#include "platform/db/staged_file.h"
#include "platform/db/table_paths.h"
#include "platform/host/files.h"
#include "platform/host/write_behind.h"

namespace virmo::db {

class LastingReading;

/// Follows the files of copies as they are written, on the thread that writes them: a reader may take their
/// bytes while the copies are still being made. A file is named by its full path. What it throws fails the
/// copy.
class CopyObserver {
public:
    virtual ~CopyObserver() = default;

    /// A file of a copy was made, at `native_path` on the machine. None of its bytes is final yet.
    virtual void begun(const std::string& path, const std::string& native_path) = 0;
    /// Its bytes from `from` to `to` are in the file and will not change any more. Each run begins where the
    /// one before ended; the bytes before the first may change until the file is complete.
    virtual void stored(const std::string& path, std::uint64_t from, std::uint64_t to) = 0;
    /// All of its bytes are in the file, and final. `status` is what the file is then, unless its writer
    /// does not know that.
    virtual void completed(const std::string& path, const std::optional<host::FileStatus>& status) = 0;
};

/// Tells the observer of a copy that was complete before anyone heard of it, made aside or written in one
/// piece: each of its files begun and at once complete.
void tell_of_complete_copy(CopyObserver& observer, const host::Files& files, const TablePaths& copy,
                           bool has_memos);

/// Copies many tables into a directory that nobody else uses, and waits for the disk for many of them at
/// once, not for each in turn: in groups synced side by side while the next are made, and where the file
/// system can put all its files on the disk in one commit, the small copies with that commit at the end. A
/// copy can be read at once, but until `sync` a failure or a crash may leave any part of it.
class Copies : Pinned {
public:
    enum class Durability {
        synced,
        /// For copies that only the run itself reads back: nothing waits for the disk, and each copy is
        /// closed once it is made.
        none,
    };

    /// The observer, when there is one, must outlive the copies.
    explicit Copies(CopyObserver* observer = nullptr, Durability durability = Durability::synced)
        : observer_(observer), durability_(durability) {}
    /// Waits for the copies whose sync is under way. The old files that no copy took go.
    ~Copies();

    /// Before the first copy: files that copies of a run before left where these go, which nobody reads. A
    /// copy writes over the old file of its own name and spelling in place, so that the disk neither gives
    /// back the blocks of the one nor finds new ones for the other; the old files of its names in another
    /// spelling go as it is made, and those that no copy takes go in `sync`.
    void write_over(const host::Files& files, const std::vector<std::string>& old_files);
    /// Before the first copy: the copies' files are written on a thread of their own, which tells the
    /// observer of them too, while the next copies are made. Until `sync` nobody else may read them, nor
    /// write where they go. A failure fails a later copy, or `sync`.
    void write_behind() { behind_ = std::make_unique<host::WriteBehind>(); }
    /// As `Cursor::copy_to`, in the table's own code page. `look`, when given, is the reading that opened the
    /// source: it is let go as soon as the rows are read.
    void add(const Cursor& source, std::string_view path, const Where& where = {},
             LastingReading* look = nullptr);
    /// Returns once all copies are on the disk, with their names.
    void sync();

private:
    /// Whether a table of that name is there already, or a file of its memo file's name, in any spelling. Old
    /// files do not count.
    bool has_namesakes(const host::Files& files, const TablePaths& copy);
    /// The old files of the copy's names go, but for those that it writes over: its table's, and its memo
    /// file's when it has one, in the same spelling.
    void take_old_files(const TablePaths& copy, bool writes_over, bool has_memos);
    void remove_old_files();
    /// The files of a copy that the observer follows, the table's first.
    void watch_files(const TablePaths& copy, bool has_memos);
    /// Lets the open copies be synced together while the next are made, once those before them are on the
    /// disk.
    void hand_over_open();
    /// Returns once the copies handed over are on the disk, and closes them.
    void finish_syncing();
    std::vector<host::File*> open_files() const;
    /// The machine's own path of a directory that copies go to.
    const std::string& native_directory(const host::Files& files, const std::string& directory);

    CopyObserver* observer_;
    Durability durability_;
    /// Passed from copy to copy: the memory of the files' additions, and of what is read from the sources.
    StagedFile::Spares spares_;
    std::string read_memory_;
    /// Before the copies, whose files it closes.
    std::unique_ptr<host::WriteBehind> behind_;
    std::vector<std::string> watched_;
    /// The directory that the last copy went to, and its machine's own path.
    std::string directory_;
    std::string native_directory_;
    /// Copies not handed over yet, each with its files open, and how many files and bytes those are.
    std::vector<std::shared_ptr<Table>> open_;
    std::size_t open_files_ = 0;
    std::uint64_t open_bytes_ = 0;
    /// The copies handed over, and the end of their sync.
    std::vector<std::shared_ptr<Table>> syncing_;
    std::future<void> synced_;
    /// A directory that copies went to, and how they reach the disk: with the whole file system at the end,
    /// or each with a sync of its own and then the directory's names.
    struct Unsynced {
        const host::Files* files = nullptr;
        std::unique_ptr<host::WholeSync> whole;
    };
    /// The directories whose copies or names have not been synced since copies went there.
    std::map<std::string, Unsynced> unsynced_directories_;
    /// What each directory held when the first copy went there, and the copies since, in lower case. As
    /// nobody else writes there, a copy needs no search of the directory for an older one of its name.
    std::map<std::string, std::set<std::string>> names_;
    /// The old files that no copy has taken yet: by their directories and then their names, each in lower
    /// case.
    std::map<std::string, std::multimap<std::string, std::string>> old_files_;
    const host::Files* old_files_on_ = nullptr;
    /// Those of the sources stay open: the next table is likely to need one of them.
    std::set<std::shared_ptr<Container>> containers_;
};

}  // namespace virmo::db
