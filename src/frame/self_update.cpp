/*
 * Puts a waiting update over the installed program; when a program file and an archive both wait,
 * the archive stays for a later call.
 */
#include "frame/self_update.h"

#include "frame/directories.h"
#include "platform/archive/volumes.h"

namespace virmo::frame {

void apply_pending_update(const runtime::Runtime& runtime) {
    const host::Files& files = runtime.files;
    const std::string program = in_installation(runtime, "UPDATE\\virmo.exe");
    const std::string archive = in_installation(runtime, "UPDATE\\virmo_1.cab");

    if (files.is_file(program)) {
        files.copy(program, in_installation(runtime, "virmo.exe"));
        files.remove(program);
    } else if (files.is_file(archive)) {
        archive::unpack_volumes(files, archive, in_installation(runtime, ""));
        // The set is listed before the first removal, and only after unpacking, so a failed
        // unpacking leaves it whole.
        for (const std::string& volume : archive::volume_set(files, archive)) files.remove(volume);
    }
}

}  // namespace virmo::frame
