#pragma once

#include <functional>

#include "platform/db/session.h"

namespace virmo::db {

/// The bytes of a table file that stand for its locks. No file reaches them. The first three are where other
/// programs expect them.
namespace lock_bytes {
/// Exclusive, from a writer's first change to its commit.
constexpr host::ByteRange writer{0x7FFFFFFE};
/// All rows; its first byte is no row's, and so tells a table lock from row locks.
constexpr host::ByteRange table{0x40000000, 0x3FFFFFFE};
constexpr host::ByteRange row(std::uint64_t record) {
    return {writer.offset - record};
}
/// Shared while reading, exclusive while a commit or a recovery overwrites.
constexpr host::ByteRange content{0x80000000};
/// As the table was opened, for as long as it is.
constexpr host::ByteRange use{0x80000001};
}  // namespace lock_bytes

/// Tries again and again until it succeeds or patience ends.
bool keep_trying(host::Milliseconds patience, const std::function<bool()>& succeeds);

/// Throws `file_locked` when patience ends.
void wait_for_lock(host::File& file, host::ByteRange range, host::LockMode mode, host::Milliseconds patience);

/// Opens the table file that has this path now, with its use lock. Throws `access_denied`. `opened`, when
/// given, is an opening of the path with that access, made a moment ago, which is tried first.
std::unique_ptr<host::File> open_for_use(const host::Files& files, const std::string& path,
                                         host::Access access, Sharing sharing,
                                         std::unique_ptr<host::File> opened = nullptr);
/// The same at a place that the caller has just looked up, which is looked up again only when another file
/// has come to lie there.
std::unique_ptr<host::File> open_for_use(const host::Files& files, host::Place place, host::Access access,
                                         Sharing sharing, std::unique_ptr<host::File> opened = nullptr);

}  // namespace virmo::db
