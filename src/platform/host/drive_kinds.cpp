#include "platform/host/drive_kinds.h"

#include <linux/magic.h>
#include <sys/vfs.h>

namespace virmo::host {
namespace {

DriveKind kind_of(const std::string& root) {
    struct statfs facts = {};
    if (statfs(root.c_str(), &facts) != 0) return DriveKind::fixed;
    switch (static_cast<std::uint32_t>(facts.f_type)) {
        case MSDOS_SUPER_MAGIC:
        case EXFAT_SUPER_MAGIC: return DriveKind::removable;
        case NFS_SUPER_MAGIC:
        case CIFS_SUPER_MAGIC:
        case SMB2_SUPER_MAGIC: return DriveKind::remote;
        case ISOFS_SUPER_MAGIC:
        case UDF_SUPER_MAGIC: return DriveKind::optical;
        default: return DriveKind::fixed;
    }
}

}  // namespace

std::vector<Drive> drives_with_kinds(const Files& files) {
    std::vector<Drive> drives;
    for (const char letter : files.drives()) {
        drives.push_back({letter, Files::is_removable(letter)
                                      ? DriveKind::removable
                                      : kind_of(files.native(letter + std::string(":\\")))});
    }
    return drives;
}

}  // namespace virmo::host
