#pragma once

#include <mutex>
#include <set>
#include <unordered_map>

#include "platform/host/file_system.h"

namespace virmo::host {

/// What directories hold, kept between lookups, so that finding a name in any case does not read a whole
/// directory each time. Safe to use from several threads.
///
/// Why a kept listing is what its directory holds:
/// 1. The file system's watch is told of every added, removed or renamed entry, by whoever made the change,
///    once the call that made it has returned. A directory whose changes it cannot all see is not kept.
/// 2. A directory is watched before it is read. Each change then reaches the listing: one that the reading
///    saw already changes nothing, and a later one is applied in its order.
/// 3. Before a listing answers, every change told by then is applied to it.
/// 4. A listing answers only for the directory that its path led to when it was read: one that was replaced
///    under that path has another identity. One whose watch has ended is forgotten.
///
/// Changes in a time stamp would serve worse: one made in the same tick of the clock as the reading may leave
/// the stamp as it was, and a stamp cannot tell this program's own change from a colleague's, so a directory
/// that the program writes to would have to be read again after each of its writes.
class Listings : Pinned {
public:
    explicit Listings(FileSystem& system) : system_(system) {}

    /// The spelling of the entry that has this name in any case: of several, the first in byte order. The
    /// status is one that the caller has just taken of the directory.
    std::optional<std::string> spelling(const std::string& directory, const FileStatus& status,
                                        std::string_view name);
    /// What a kept listing tells of a name.
    struct Answer {
        /// The name as given when the directory holds it so, or else as `spelling` finds it; nothing when the
        /// directory holds it in no case.
        std::optional<std::string> spelling;
    };
    /// What a listing that is kept already tells of the name; nothing when there is none, and then the
    /// directory is not read. The status is one that the caller has just taken of the directory.
    std::optional<Answer> answer_if_kept(const std::string& directory, const FileStatus& status,
                                         std::string_view name);
    /// Whether a listing of the directory is kept, which it may no longer be by the time it is asked.
    bool is_kept(const std::string& directory);
    /// The entries whose names begin with `start` in any case, in no order; none when there is no such
    /// directory.
    std::vector<std::string> names(const std::string& directory, std::string_view start = {});
    /// The same with a status that the caller has just taken of the directory.
    std::vector<std::string> names(const std::string& directory, const FileStatus& status,
                                   std::string_view start);

private:
    /// The lower case of each name, with the name; those of one lower case in byte order.
    using Entries = std::set<std::pair<std::string, std::string>, std::less<>>;
    struct Listing {
        FileId id;
        int watch = 0;
        std::uint64_t used = 0;
        Entries entries;
    };

    /// The kept listing of the directory, brought up to date; null when it cannot be kept. Under the mutex.
    const Entries* kept(const std::string& directory, FileId id);
    /// The same, null when none is kept now.
    const Entries* kept_already(const std::string& directory, FileId id);
    void take_changes();
    void forget(std::unordered_map<std::string, Listing>::iterator listing);
    void unwatch_unless_kept(int watch);

    FileSystem& system_;
    std::mutex mutex_;
    bool watch_made_ = false;
    std::unique_ptr<DirectoryWatch> watch_;
    std::unordered_map<std::string, Listing> kept_;
    std::uint64_t uses_ = 0;
};

}  // namespace virmo::host
