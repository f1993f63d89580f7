/*
 * Waits for byte-range locks on table files and opens a table file together with its use lock.
 * Waiting is polling: keep_trying() repeats an attempt with growing pauses, and wait_for_lock()
 * turns the end of patience into an error. open_for_use() does not wait for its lock but fails at
 * once when it is refused.
 */
#include "platform/db/table_locks.h"

#include <algorithm>
#include <thread>

namespace virmo::db {

bool keep_trying(host::Milliseconds patience, const std::function<bool()>& succeeds) {
    using namespace std::chrono_literals;
    if (succeeds()) return true;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // The pauses double from 20 microseconds up to 640 and then stay at 1000. With a patience of
    // zero the loop is not entered, and the one attempt above decides.
    for (auto pause = 20us; std::chrono::steady_clock::now() < deadline;
         pause = std::min(pause * 2, 1000us)) {
        std::this_thread::sleep_for(pause);
        if (succeeds()) return true;
    }
    return false;
}

void wait_for_lock(host::File& file, host::ByteRange range, host::LockMode mode,
                   host::Milliseconds patience) {
    if (file.try_lock(range, mode) || keep_trying(patience, [&] { return file.try_lock(range, mode); }))
        return;
    fail(Errc::file_locked, "{} is being used by another user", file.name());
}

std::unique_ptr<host::File> open_for_use(const host::Files& files, const std::string& path,
                                         host::Access access, Sharing sharing,
                                         std::unique_ptr<host::File> opened) {
    return open_for_use(files, files.place(path), access, sharing, std::move(opened));
}

std::unique_ptr<host::File> open_for_use(const host::Files& files, host::Place place, host::Access access,
                                         Sharing sharing, std::unique_ptr<host::File> opened) {
    const auto mode = sharing == Sharing::exclusive ? host::LockMode::exclusive : host::LockMode::shared;
    while (true) {
        // An opening that was passed in serves the first round alone: moving it leaves null, so a
        // later round opens the place anew.
        std::unique_ptr<host::File> file = opened ? std::move(opened) : files.open(place, access);
        if (!file->try_lock(lock_bytes::use, mode))
            fail(Errc::access_denied, "Access to {} is denied: it is in use", place.path);
        // Between opening and locking, a new table may have been put in its place: then the path is looked up
        // again.
        const std::optional<host::FileStatus> now = files.system().status(place.native);
        if (now && now->id == file->id()) return file;
        place = files.place(place.path);
    }
}

}  // namespace virmo::db
