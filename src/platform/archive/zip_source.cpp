/*
 * Lets libzip read and write host files by answering the commands of its source callback. A file
 * to read is opened from disk; an archive to write looks empty when opened, and its bytes go to a
 * `host::Replacement` from `BEGIN_WRITE` until `COMMIT_WRITE`. Reading and writing share
 * `position_`, which goes back to 0 whenever the source is opened or closed and when a write
 * begins or is committed.
 */
#include "platform/archive/zip_source.h"

#include <ctime>

namespace virmo::archive {
namespace {

// `tm` counts months from 0 and years from 1900, so December 2024 becomes 11 and 124. With -1,
// `mktime` itself finds out whether summer time applies.
std::time_t system_time(DateTime time) {
    std::tm parts{.tm_sec = time.second_of_day(),
                  .tm_mday = time.date().day(),
                  .tm_mon = time.date().month() - 1,
                  .tm_year = time.date().year() - 1900,
                  .tm_isdst = -1};
    return std::mktime(&parts);
}

}  // namespace

zip_source_t* ZipSource::create() {
    const auto callback = [](void* self, void* data, zip_uint64_t length, zip_source_cmd_t command) {
        auto& source = *static_cast<ZipSource*>(self);
        // No exception may pass through the C code of libzip, so `guard` turns it into -1, the
        // callback's sign of failure.
        return source.failure_.guard<zip_int64_t>(-1, [&] { return source.serve(command, data, length); });
    };
    zip_source_t* source = zip_source_function_create(callback, this, nullptr);
    if (source == nullptr) throw std::bad_alloc();
    return source;
}

zip_int64_t ZipSource::serve(zip_source_cmd_t command, void* data, zip_uint64_t length) {
    // These are file bytes just for READ and WRITE; other commands pass a structure in `data`, or
    // nothing.
    const std::span<char> bytes(static_cast<char*>(data), length);
    switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            return use_ == Use::write ? ZIP_SOURCE_SUPPORTS_WRITABLE : ZIP_SOURCE_SUPPORTS_SEEKABLE;
        case ZIP_SOURCE_STAT: return describe(*static_cast<zip_stat_t*>(data));
        // `error_` starts as `ZIP_ER_READ`, so libzip gets a code even when the failure was an
        // exception of ours.
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&error_, data, length);
        case ZIP_SOURCE_TELL:
        case ZIP_SOURCE_TELL_WRITE: return static_cast<zip_int64_t>(position_);
        case ZIP_SOURCE_SEEK: return seek(*input_, data, length);
        case ZIP_SOURCE_SEEK_WRITE: return seek(output_->file(), data, length);
        case ZIP_SOURCE_READ:
            length = input_->read_some(position_, bytes);
            position_ += length;
            return static_cast<zip_int64_t>(length);
        case ZIP_SOURCE_WRITE:
            output_->file().write(position_, {bytes.data(), bytes.size()});
            position_ += length;
            return static_cast<zip_int64_t>(length);
        case ZIP_SOURCE_OPEN:
            // An archive that is being written starts empty, whatever its file holds.
            input_ = use_ == Use::read ? files_.open(path_) : std::make_unique<host::MemoryFile>(path_);
            break;
        case ZIP_SOURCE_CLOSE: input_.reset(); break;
        case ZIP_SOURCE_BEGIN_WRITE: output_.emplace(files_, path_); break;
        case ZIP_SOURCE_COMMIT_WRITE: output_->commit(); break;
        default: break;
    }
    position_ = 0;
    return 0;
}

zip_int64_t ZipSource::describe(zip_stat_t& facts) const {
    zip_stat_init(&facts);
    // libzip trusts only the fields flagged in `valid`. For an archive to write, the size stays at
    // the 0 set by `zip_stat_init`, in line with the empty file that OPEN provides.
    facts.valid = ZIP_STAT_SIZE;
    if (use_ == Use::read) {
        const std::optional<host::FileStatus> status = files_.status(path_);
        if (!status) fail(Errc::file_not_found, "There is no file {}", files_.full(path_));
        facts.valid |= ZIP_STAT_MTIME;
        facts.size = status->size;
        facts.mtime = system_time(status->modified);
    }
    return sizeof facts;
}

zip_int64_t ZipSource::seek(host::File& file, void* data, zip_uint64_t length) {
    // Resolves an offset from the start, the current position or the end, and refuses a place
    // outside the file: at position 40 of 100 bytes, 10 onward gives 50. A refusal fills `error_`
    // and leaves `position_` alone.
    const zip_int64_t place = zip_source_seek_compute_offset(position_, file.size(), data, length, &error_);
    if (place < 0) return -1;
    position_ = place;
    return 0;
}

}  // namespace virmo::archive
