/*
 * Passes a real file system through, except that a planned change fails with a disk-full error. A
 * counted change goes first to `change`, which tells `on_change`, counts down and either returns
 * or throws. The real operation follows it, so a failed change leaves nothing behind but the torn
 * part of a write. Opened files and whole syncs refer back to the disk, which must outlive them.
 */
#include "support/faulty_disk.h"

namespace virmo::test {

class FaultyDisk::FaultyFile final : public host::File {
public:
    FaultyFile(FaultyDisk& disk, std::string path, std::unique_ptr<File> real)
        : File(real->name()), disk_(disk), path_(std::move(path)), real_(std::move(real)) {}

    void write(std::uint64_t offset, std::string_view bytes) override {
        // As on a real disk, a write tears only where it crosses a sector.
        constexpr std::uint64_t sector = 512;
        // The middle of the write, rounded down to a sector: 2000 bytes at offset 0 have their
        // middle at 1000, so 512 bytes get through. For 300 bytes at offset 100 the result is 0,
        // which is not above the offset, and nothing is written.
        const std::uint64_t tear = (offset + bytes.size() / 2) / sector * sector;
        disk_.change("write", path_, [&] {
            if (tear > offset) real_->write(offset, bytes.substr(0, tear - offset));
        });
        real_->write(offset, bytes);
    }
    void truncate(std::uint64_t size) override {
        disk_.change("truncate", path_);
        real_->truncate(size);
    }
    void sync() override {
        disk_.change("sync", path_);
        real_->sync();
    }

    std::size_t read_some(std::uint64_t offset, std::span<char> out) override {
        return real_->read_some(offset, out);
    }
    host::FileId id() override { return real_->id(); }
    host::FileStatus status() override { return real_->status(); }
    std::uint64_t size() override { return real_->size(); }
    // Neither of these two calls goes through `change`, so they use up no count.
    void start_sync() override { real_->start_sync(); }
    void start_write_back() override { real_->start_write_back(); }
    bool try_lock(host::ByteRange range, host::LockMode mode) override {
        return real_->try_lock(range, mode);
    }
    void unlock(host::ByteRange range) override { real_->unlock(range); }
    bool locked_elsewhere(host::ByteRange range) override { return real_->locked_elsewhere(range); }

private:
    FaultyDisk& disk_;
    std::string path_;
    std::unique_ptr<File> real_;
};

void FaultyDisk::plan(Fault fault, int nth) {
    fault_ = fault;
    countdown_ = nth;
    // Clearing `struck_` lets a loop over `nth` see whether the fault of this round was reached.
    broken_ = struck_ = false;
}

void FaultyDisk::change(std::string_view kind, const std::string& path, const std::function<void()>& partly) {
    const std::scoped_lock lock(mutex_);
    // Comes before the countdown: if it throws, this change is not counted, and changes that it
    // makes itself are counted first.
    if (on_change) on_change(kind, path);
    // With `nth` at 3 the count goes 2, 1, 0 and the third change fails. Later ones find 0 and
    // return, unless `broken_` sends them on to `fail`, then without a torn part.
    if (countdown_ > 0 && --countdown_ == 0) {
        struck_ = true;
        broken_ = fault_ == Fault::from_then_on;
        if (partly) partly();
    } else if (!broken_) {
        return;
    }
    fail(Errc::disk_full, "Cannot {} {}: No space left on device", kind, path);
}

std::unique_ptr<host::File> FaultyDisk::open(const std::string& path, host::Access access,
                                             const std::string& name) {
    if (access != host::Access::read && access != host::Access::update) change("create", path);
    return std::make_unique<FaultyFile>(*this, path, PosixFileSystem::open(path, access, name));
}

void FaultyDisk::rename(const std::string& from, const std::string& to) {
    change("rename", to);
    PosixFileSystem::rename(from, to);
}

void FaultyDisk::remove(const std::string& path) {
    change("remove", path);
    PosixFileSystem::remove(path);
}

void FaultyDisk::make_directory(const std::string& path) {
    change("create", path);
    PosixFileSystem::make_directory(path);
}

void FaultyDisk::sync_directory(const std::string& path) {
    change("sync", path);
    PosixFileSystem::sync_directory(path);
}

class FaultyDisk::FaultyWholeSync : public host::WholeSync {
public:
    FaultyWholeSync(FaultyDisk& disk, std::string directory, std::unique_ptr<host::WholeSync> real)
        : disk_(disk), directory_(std::move(directory)), real_(std::move(real)) {}

    void sync() override {
        disk_.change("sync all", directory_);
        // A file system in memory has nothing to put on a disk.
        if (real_) real_->sync();
    }

private:
    FaultyDisk& disk_;
    std::string directory_;
    std::unique_ptr<host::WholeSync> real_;
};

std::unique_ptr<host::WholeSync> FaultyDisk::whole_sync(const std::string& directory) {
    if (!whole_syncs) return nullptr;
    return std::make_unique<FaultyWholeSync>(*this, directory, PosixFileSystem::whole_sync(directory));
}

std::uint64_t FaultyDisk::free_space(const std::string& path) {
    // Without a function or a value the real disk answers; a value of 0 is an answer too.
    const std::optional<std::uint64_t> answer = space ? space(path) : std::nullopt;
    return answer ? *answer : PosixFileSystem::free_space(path);
}

}  // namespace virmo::test
