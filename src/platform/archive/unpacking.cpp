#include "platform/archive/unpacking.h"

#include <algorithm>

#include "platform/base/text.h"

namespace virmo::archive {

host::Replacement& Unpacking::add(std::string_view entry_name) {
    const std::string relative = text::replace_all(entry_name, "/", "\\");
    const std::vector<std::string> steps = text::split(relative, "\\");
    if (steps.empty() || !std::ranges::all_of(steps, host::path::is_bare_name))
        fail(Errc::invalid_path, "The archive entry \"{}\" leads out of {}", entry_name, directory_);

    if (!contents_.empty()) finish_last();
    const std::string& path = paths_.emplace_back(host::path::join(directory_, relative));
    const std::string directory = host::path::directory(path);
    files_.make_directory(directory);
    // Where one commit of the file system makes the files durable, they wait for it closed: a sync of
    // each would wait for a commit of its own.
    if (const auto [sync, is_new] = whole_syncs_.try_emplace(directory); is_new)
        sync->second = files_.system().whole_sync(files_.native(directory));
    return contents_.emplace_back(files_, path);
}

void Unpacking::finish_last() {
    if (whole_syncs_.at(host::path::directory(paths_.back())) != nullptr) {
        contents_.back().close_unsynced();
    } else {
        contents_.back().close();
    }
}

std::vector<std::string> Unpacking::commit() {
    if (!contents_.empty()) finish_last();
    for (const auto& [directory, sync] : whole_syncs_) {
        if (sync) sync->sync();
    }
    for (host::Replacement& content : contents_) content.put_in_place();
    for (const auto& [directory, sync] : whole_syncs_) files_.sync_directory(directory);
    return paths_;
}

}  // namespace virmo::archive
