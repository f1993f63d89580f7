#include "platform/archive/unpacking.h"

#include <algorithm>

#include "platform/base/text.h"

namespace virmo::archive {

host::Replacement& Unpacking::add(std::string_view entry_name) {
    const std::string relative = text::replace_all(entry_name, "/", "\\");
    const std::vector<std::string> steps = text::split(relative, "\\");
    if (steps.empty() || !std::ranges::all_of(steps, host::path::is_bare_name))
        fail(Errc::invalid_path, "The archive entry \"{}\" leads out of {}", entry_name, directory_);

    if (!contents_.empty()) contents_.back().close();
    const std::string& path = paths_.emplace_back(host::path::join(directory_, relative));
    files_.make_directory(host::path::directory(path));
    return contents_.emplace_back(files_, path);
}

std::vector<std::string> Unpacking::commit() {
    if (!contents_.empty()) contents_.back().close();
    for (host::Replacement& content : contents_) content.commit();
    return paths_;
}

}  // namespace virmo::archive
