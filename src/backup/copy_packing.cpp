/*
 * Hands copies to a volume packer and notes the status, name and path of each in `handed_`: when
 * streaming, a copy is packed while it grows, otherwise it is held back until the turn ends.
 */
#include "backup/copy_packing.h"

#include <algorithm>

namespace virmo::backup {

CopyPacking::CopyPacking(const host::Files& files, std::string directory, bool streams, unsigned makers)
    : files_(files),
      packer_(std::make_unique<archive::VolumePacker>(files, directory, makers)),
      directory_(std::move(directory)),
      streams_(streams) {}

void CopyPacking::begun(const std::string& path, const std::string& native_path) {
    if (streams_) growing_.emplace_back(path, packer_->add_growing(path, native_path));
}

void CopyPacking::stored(const std::string& path, std::uint64_t from, std::uint64_t to) {
    if (streams_) packer_->grown(number_of(path), from, to);
}

void CopyPacking::completed(const std::string& path, const std::optional<host::FileStatus>& status) {
    if (!streams_) return held_back_.push_back(path);
    const std::size_t number = number_of(path);
    // The number is fetched before the entry goes. From here on, `stored` for this path fails
    // until the path is begun again.
    std::erase_if(growing_, [&](const auto& copy) { return copy.second == number; });
    // Without a status from the caller, the one that the packer returns is noted.
    if (!status) return note(path, packer_->complete(number));
    packer_->complete(number, *status);
    note(path, *status);
}

std::size_t CopyPacking::number_of(const std::string& path) const {
    const auto copy = std::ranges::find(growing_, path, &std::pair<std::string, std::size_t>::first);
    if (copy == growing_.end()) fail(Errc::invalid_argument, "{} is not being packed", path);
    return copy->second;
}

void CopyPacking::end_turn() {
    for (const std::string& path : held_back_) {
        // A held copy that no longer exists when the turn ends is passed over.
        if (files_.status(path)) note(path, packer_->add(path));
    }
    held_back_.clear();
}

void CopyPacking::note(const std::string& path, const host::FileStatus& status) {
    handed_.push_back({status, host::path::name(path), path});
}

}  // namespace virmo::backup
