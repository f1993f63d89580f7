#pragma once

#include <zip.h>

#include "platform/archive/unpacking.h"

namespace virmo::archive {

/// One of our files as libzip sees it: a file to read, or an archive to write. It is open only while the
/// library uses it, and must outlive the archive that it is given to.
class ZipSource : Pinned {
public:
    enum class Use { read, write };

    ZipSource(const host::Files& files, std::string path, Use use, CallbackFailure& failure)
        : files_(files), path_(std::move(path)), use_(use), failure_(failure) {}

    /// The caller hands it to the library or frees it.
    zip_source_t* create();

private:
    zip_int64_t serve(zip_source_cmd_t command, void* data, zip_uint64_t length);
    zip_int64_t describe(zip_stat_t& facts) const;
    zip_int64_t seek(host::File& file, void* data, zip_uint64_t length);

    const host::Files& files_;
    std::string path_;
    Use use_;
    CallbackFailure& failure_;
    std::unique_ptr<host::File> input_;
    std::optional<host::Replacement> output_;
    std::uint64_t position_ = 0;
    zip_error_t error_{.zip_err = ZIP_ER_READ};
};

}  // namespace virmo::archive
