#pragma once

#include "platform/archive/volumes.h"
#include "platform/db/copies.h"

namespace virmo::backup {

/// The copies of a packed run, compressed as they are written; they become its volumes once the target may be
/// touched. The compressed blocks that wait for that beyond the packer's memory wait beside the copies.
class CopyPacking final : public db::CopyObserver, Pinned {
public:
    /// The copies are made in `directory`. Those that are changed once they are made (`streams` false) are
    /// packed only when their table's turn is over, and are told of on the thread that calls `end_turn`;
    /// those that stream may be told of on another, one thread at a time, until the copies are synced.
    /// `makers` threads make the copies, as the packer counts them.
    CopyPacking(const host::Files& files, std::string directory, bool streams, unsigned makers = 1);

    const std::string& directory() const { return directory_; }
    /// What each copy was when it was handed to the packer, in that order.
    const std::vector<host::DirectoryEntry>& handed() const { return handed_; }
    /// Hands over the copies that wait for the end of their table's turn, save those that are gone.
    void end_turn();
    std::unique_ptr<archive::VolumePacker> take_packer() { return std::move(packer_); }

    void begun(const std::string& path, const std::string& native_path) override;
    void stored(const std::string& path, std::uint64_t from, std::uint64_t to) override;
    void completed(const std::string& path, const std::optional<host::FileStatus>& status) override;

private:
    void note(const std::string& path, const host::FileStatus& status);
    /// The packer's number of a copy being written.
    std::size_t number_of(const std::string& path) const;

    const host::Files& files_;
    std::unique_ptr<archive::VolumePacker> packer_;
    std::string directory_;
    bool streams_;
    std::vector<host::DirectoryEntry> handed_;
    /// The copies being written, a table's one or two, with the packer's number of each.
    std::vector<std::pair<std::string, std::size_t>> growing_;
    std::vector<std::string> held_back_;
};

}  // namespace virmo::backup
