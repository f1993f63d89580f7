#include "backup/copy_packing.h"

namespace virmo::backup {

CopyPacking::CopyPacking(const host::Files& files, std::string directory, bool streams)
    : files_(files),
      packer_(std::make_unique<archive::VolumePacker>(files, directory)),
      directory_(std::move(directory)),
      streams_(streams) {}

void CopyPacking::begun(const std::string& path) {
    if (streams_) growing_[path] = packer_->add_growing(path);
}

void CopyPacking::stored(const std::string& path, std::uint64_t from, std::uint64_t to) {
    if (streams_) packer_->grown(growing_.at(path), from, to);
}

void CopyPacking::completed(const std::string& path) {
    if (!streams_) return held_back_.push_back(path);
    note(path, packer_->complete(growing_.at(path)));
    growing_.erase(path);
}

void CopyPacking::end_turn() {
    for (const std::string& path : held_back_) {
        if (files_.status(path)) note(path, packer_->add(path));
    }
    held_back_.clear();
}

void CopyPacking::note(const std::string& path, const host::FileStatus& status) {
    handed_.push_back({status, host::path::name(path), path});
}

}  // namespace virmo::backup
