#include "platform/host/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/host/clock.h"
#include "platform/host/files.h"
#include "platform/host/unique_name.h"

namespace virmo::host {
namespace {

Errc code_of(int error, Errc otherwise) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return Errc::file_not_found;
        case EEXIST: return Errc::file_exists;
        case EACCES:
        case EPERM:
        case EISDIR:
        case ETXTBSY:
        case EROFS: return Errc::access_denied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return Errc::disk_full;
        default: return otherwise;
    }
}

[[noreturn]] void fail_errno(std::string_view action, std::string_view name,
                             Errc otherwise = Errc::write_failed) {
    const int error = errno;
    fail(code_of(error, otherwise), "Cannot {} {}: {}", action, name, std::generic_category().message(error));
}

int flags_of(Access access) {
    switch (access) {
        case Access::read: break;
        case Access::update: return O_RDWR;
        case Access::create: return O_RDWR | O_CREAT | O_TRUNC;
        case Access::create_new: return O_RDWR | O_CREAT | O_EXCL;
        case Access::ensure: return O_RDWR | O_CREAT;
    }
    return O_RDONLY;
}

class PosixFile final : public File {
public:
    PosixFile(int descriptor, std::string name) : File(std::move(name)), descriptor_(descriptor) {}
    ~PosixFile() override {
        if (flush_.valid()) flush_.wait();
        ::close(descriptor_);
    }

    FileId id() override {
        struct stat facts {};
        if (::fstat(descriptor_, &facts) != 0) fail_errno("reach", name(), Errc::read_failed);
        return {facts.st_dev, facts.st_ino};
    }

    std::size_t read_some(std::uint64_t offset, std::span<char> out) override {
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t count =
                ::pread(descriptor_, &out[done], out.size() - done, static_cast<off_t>(offset + done));
            if (count == 0) break;
            if (count < 0 && errno != EINTR) fail_errno("read", name(), Errc::read_failed);
            if (count > 0) done += count;
        }
        return done;
    }

    void write(std::uint64_t offset, std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t count =
                ::pwrite(descriptor_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) fail_errno("write", name());
            bytes.remove_prefix(count);
            offset += count;
        }
    }

    std::uint64_t size() override {
        const off_t end = ::lseek(descriptor_, 0, SEEK_END);
        if (end < 0) fail_errno("measure", name(), Errc::read_failed);
        return end;
    }

    void truncate(std::uint64_t size) override {
        if (::ftruncate(descriptor_, static_cast<off_t>(size)) != 0) fail_errno("shorten", name());
    }

    void sync() override {
        await_flush();
        if (::fdatasync(descriptor_) != 0) fail_errno("write", name());
    }

    /// Handing the pages to the disk leaves them in its own cache, so a large file gets a real sync on
    /// another thread.
    void start_sync() override {
        constexpr std::uint64_t large = 1 << 20;
        if (size() < large) {
            ::sync_file_range(descriptor_, 0, 0, SYNC_FILE_RANGE_WRITE);
            return;
        }
        if (flush_.valid() && flush_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        await_flush();
        flush_ = std::async(std::launch::async, [this] { return ::fdatasync(descriptor_) == 0 ? 0 : errno; });
    }

    bool try_lock(ByteRange range, LockMode mode) override {
        struct flock lock = describe(range, mode == LockMode::shared ? F_RDLCK : F_WRLCK);
        if (::fcntl(descriptor_, F_OFD_SETLK, &lock) == 0) return true;
        if (errno != EAGAIN && errno != EACCES) fail_errno("lock", name(), Errc::access_denied);
        return false;
    }

    void unlock(ByteRange range) override {
        struct flock lock = describe(range, F_UNLCK);
        ::fcntl(descriptor_, F_OFD_SETLK, &lock);
    }

    bool locked_elsewhere(ByteRange range) override {
        struct flock lock = describe(range, F_WRLCK);
        if (::fcntl(descriptor_, F_OFD_GETLK, &lock) != 0) fail_errno("lock", name(), Errc::access_denied);
        return lock.l_type != F_UNLCK;
    }

private:
    /// The kernel reports a failed write to one sync only, so the early one's result counts.
    void await_flush() {
        if (!flush_.valid()) return;
        errno = flush_.get();
        if (errno != 0) fail_errno("write", name());
    }

    static struct flock describe(ByteRange range, short type) {
        return {.l_type = type,
                .l_whence = SEEK_SET,
                .l_start = static_cast<off_t>(range.offset),
                .l_len = static_cast<off_t>(range.length)};
    }

    int descriptor_;
    std::future<int> flush_;
};

}  // namespace

std::unique_ptr<File> PosixFileSystem::open(const std::string& path, Access access, const std::string& name) {
    const int descriptor = ::open(path.c_str(), flags_of(access) | O_CLOEXEC, 0666);
    if (descriptor < 0) fail_errno("open", name, Errc::access_denied);
    return std::make_unique<PosixFile>(descriptor, name);
}

std::optional<FileStatus> PosixFileSystem::status(const std::string& path) {
    struct stat facts {};
    if (::stat(path.c_str(), &facts) != 0) {
        if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG || errno == ELOOP)
            return std::nullopt;
        fail_errno("reach", path, Errc::read_failed);
    }
    return FileStatus{.is_directory = S_ISDIR(facts.st_mode),
                      .read_only = (facts.st_mode & 0222U) == 0,
                      .size = static_cast<std::uint64_t>(facts.st_size),
                      .modified = local_time(facts.st_mtime),
                      .id = {facts.st_dev, facts.st_ino},
                      .permissions = facts.st_mode & 07777U};
}

std::vector<std::string> PosixFileSystem::names(const std::string& directory) {
    DIR* stream = ::opendir(directory.c_str());
    if (stream == nullptr) {
        if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG || errno == ELOOP) return {};
        fail_errno("list", directory, Errc::read_failed);
    }
    const Finally close([&] { ::closedir(stream); });

    std::vector<std::string> result;
    errno = 0;
    while (const dirent* entry = ::readdir(stream)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") result.emplace_back(name);
        errno = 0;
    }
    if (errno != 0) fail_errno("list", directory, Errc::read_failed);
    return result;
}

void PosixFileSystem::rename(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) fail_errno("replace", to);
}

void PosixFileSystem::remove(const std::string& path) {
    if (std::remove(path.c_str()) != 0) fail_errno("delete", path);
}

/// Deletes, one after the other, the files that it is given, on a thread that it starts with the first.
class PosixFileSystem::Remover : base::Pinned {
public:
    ~Remover() {
        {
            const std::scoped_lock lock(mutex_);
            ending_ = true;
        }
        waiting_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void remove(std::string path) {
        {
            const std::scoped_lock lock(mutex_);
            paths_.push_back(std::move(path));
            ++unfinished_;
            if (!thread_.joinable()) thread_ = std::thread([this] { work(); });
        }
        waiting_.notify_all();
    }

    void wait() {
        std::unique_lock lock(mutex_);
        waiting_.wait(lock, [this] { return unfinished_ == 0; });
    }

private:
    void work() {
        std::unique_lock lock(mutex_);
        while (true) {
            waiting_.wait(lock, [this] { return ending_ || !paths_.empty(); });
            if (paths_.empty()) return;
            const std::string path = std::move(paths_.front());
            paths_.pop_front();
            lock.unlock();
            ::unlink(path.c_str());
            lock.lock();
            if (--unfinished_ == 0) waiting_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable waiting_;
    std::deque<std::string> paths_;
    std::size_t unfinished_ = 0;
    bool ending_ = false;
    std::thread thread_;
};

PosixFileSystem::PosixFileSystem() : remover_(std::make_unique<Remover>()) {}
PosixFileSystem::~PosixFileSystem() = default;

void PosixFileSystem::remove_soon(const std::string& path) {
    std::string aside = native_directory(path) + "/." + unique_name();
    // What cannot be renamed is deleted at once, and a failure then names the file.
    if (!attempt([&] { rename(path, aside); })) return remove(path);
    remover_->remove(std::move(aside));
}

void PosixFileSystem::wait_for_removals() {
    remover_->wait();
}

void PosixFileSystem::make_directory(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) != 0) fail_errno("make the directory", path);
}

void PosixFileSystem::sync_directory(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) fail_errno("open", path);
    const Finally close([&] { ::close(descriptor); });
    // Some network file systems keep no directory of their own to sync.
    if (::fsync(descriptor) != 0 && errno != EINVAL) fail_errno("write", path);
}

void PosixFileSystem::set_permissions(const std::string& path, unsigned permissions) {
    if (::chmod(path.c_str(), permissions) != 0)
        fail_errno("change the permissions of", path, Errc::access_denied);
}

std::uint64_t PosixFileSystem::free_space(const std::string& path) {
    struct statvfs facts {};
    if (::statvfs(path.c_str(), &facts) != 0) fail_errno("measure", path, Errc::read_failed);
    return std::uint64_t{facts.f_bavail} * facts.f_frsize;
}

}  // namespace virmo::host
