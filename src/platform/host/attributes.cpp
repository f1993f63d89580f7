#include "platform/host/attributes.h"

#include <sys/xattr.h>

namespace virmo::host {
namespace {

constexpr const char* kept_under = "user.virmo.attributes";

unsigned kept_attributes(const std::string& native_path) {
    unsigned kept = 0;
    return ::getxattr(native_path.c_str(), kept_under, &kept, sizeof kept) == sizeof kept
               ? kept
               : attribute::archive;
}

}  // namespace

std::optional<unsigned> attributes_of(const Files& files, std::string_view path) {
    const std::optional<FileStatus> status = files.status(path);
    if (!status) return std::nullopt;
    const unsigned all = kept_attributes(files.native(path)) | (status->read_only ? attribute::read_only : 0);
    return all == 0 ? attribute::normal : all;
}

bool set_attributes(const Files& files, std::string_view path, unsigned attributes) {
    const std::optional<FileStatus> status = files.status(path);
    if (!status) return false;

    const std::string file = files.native(path);
    const unsigned kept = attributes & ~attribute::read_only;
    bool stored = false;
    return attempt([&] {
               // Extended attributes are written with the write permission.
               files.system().set_permissions(file, status->permissions | 0200U);
               stored = kept == kept_attributes(file) ||
                        ::setxattr(file.c_str(), kept_under, &kept, sizeof kept, 0) == 0;
               if ((attributes & attribute::read_only) != 0)
                   files.system().set_permissions(file, status->permissions & ~0222U);
           }) &&
           stored;
}

}  // namespace virmo::host
