#include "platform/host/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>

#include "platform/host/clock.h"
#include "platform/host/files.h"
#include "platform/host/unique_name.h"

namespace virmo::host {

namespace {

/// How many copies made by `fork` lie between the first process and this one. It belongs to the process, not
/// to a workstation: each child counts one more as `fork` returns in it.
std::atomic<std::uint64_t> forks_before{0};

/// Whether a child's count is kept; without it each question asks the system which process this is.
bool counts_forks() {
    static const bool counts =
        ::pthread_atfork(nullptr, nullptr, [] { forks_before.fetch_add(1, std::memory_order_relaxed); }) == 0;
    return counts;
}

/// Starts one more thread that does `work`, unless `threads` holds `most` already or the system refuses one.
bool attempt_to_start(std::vector<std::thread>& threads, std::size_t most,
                      const std::function<void()>& work) {
    if (threads.size() >= most) return false;
    try {
        threads.emplace_back(work);
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace

/// Whether this is the process that made something: a copy made by `fork` has none of its threads, and shares
/// its queues of the kernel's, which only one of them may read.
class MadeHere {
public:
    bool is_here() const {
        return counts_ ? forks_before.load(std::memory_order_relaxed) == maker_ : ::getpid() == pid_;
    }

private:
    bool counts_ = counts_forks();
    std::uint64_t maker_ = forks_before.load(std::memory_order_relaxed);
    pid_t pid_ = ::getpid();
};

/// Threads that stay for the next sync once they are done with one: a sync often costs less than starting a
/// thread for it. There are never more than `most`: a job beyond them runs on its caller's thread instead.
class SyncThreads : base::Pinned {
public:
    explicit SyncThreads(std::size_t most) : most_(most) {}
    /// Once the jobs given are done.
    ~SyncThreads() {
        {
            const std::scoped_lock lock(mutex_);
            ending_ = true;
        }
        waiting_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    /// Runs the job on a thread that is free, or else on a new one; the future throws what the job threw.
    /// Nothing when a thread is needed and none can be started, or all there may be are busy: the job does
    /// not run then.
    std::optional<std::future<void>> run(std::function<void()> job) {
        if (!made_here_.is_here()) return std::nullopt;
        std::packaged_task<void()> task(std::move(job));
        std::future<void> done = task.get_future();
        {
            const std::scoped_lock lock(mutex_);
            if (idle_ <= jobs_.size() && !attempt_to_start()) return std::nullopt;
            jobs_.push_back(std::move(task));
        }
        waiting_.notify_one();
        return done;
    }

private:
    bool attempt_to_start() {
        return host::attempt_to_start(threads_, most_, [this] { work(); });
    }

    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            waiting_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
            --idle_;
            if (jobs_.empty()) return;
            std::packaged_task<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    const MadeHere made_here_;
    const std::size_t most_;
    std::mutex mutex_;
    std::condition_variable waiting_;
    std::deque<std::packaged_task<void()>> jobs_;
    std::vector<std::thread> threads_;
    /// Those that wait for a job.
    std::size_t idle_ = 0;
    bool ending_ = false;
};

namespace {

/// Side by side, the syncs of a group wait for one commit of the file system's journal; beyond this many
/// threads they gain nothing more.
constexpr std::size_t most_sync_threads = 8;
/// Room for a group with its helpers and for the early syncs of large files written one at a time.
constexpr std::size_t most_threads = 2 * most_sync_threads;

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
        // Not a file that somebody else holds, whatever the caller would otherwise take a refusal for.
        case EMFILE:
        case ENFILE: return Errc::too_many_open_files;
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
        // The name itself, not what a link there leads to.
        case Access::write_over: return O_RDWR | O_CREAT | O_NOFOLLOW;
    }
    return O_RDONLY;
}

/// The first failure of several threads.
class FirstFailure {
public:
    /// Within a `catch`.
    void keep() {
        const std::scoped_lock lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
    }
    void rethrow() const {
        if (failure_) std::rethrow_exception(failure_);
    }
    void pass_to(std::promise<void>& promise) const {
        failure_ ? promise.set_exception(failure_) : promise.set_value();
    }

private:
    std::mutex mutex_;
    std::exception_ptr failure_;
};

/// Syncs the files from `next` on, which other threads may take too, until none is left.
void sync_from(const std::vector<File*>& files, std::atomic<std::size_t>& next, FirstFailure& failure) {
    for (std::size_t each = next++; each < files.size(); each = next++) {
        try {
            files[each]->sync();
        } catch (...) {
            failure.keep();
        }
    }
}

/// The syncs that follow at once are all the threads that a group needs.
void start_write_backs(const std::vector<File*>& files, FirstFailure& failure) {
    for (File* file : files) {
        try {
            file->start_write_back();
        } catch (...) {
            failure.keep();
        }
    }
}

FileStatus status_of(const struct stat& facts) {
    return {.is_directory = S_ISDIR(facts.st_mode),
            .read_only = (facts.st_mode & 0222U) == 0,
            .size = static_cast<std::uint64_t>(facts.st_size),
            .modified = local_time(facts.st_mtime),
            .id = {facts.st_dev, facts.st_ino},
            .permissions = facts.st_mode & 07777U};
}

class PosixFile final : public File {
public:
    PosixFile(int descriptor, std::string name, std::shared_ptr<SyncThreads> threads)
        : File(std::move(name)), descriptor_(descriptor), threads_(std::move(threads)) {}
    ~PosixFile() override {
        if (flush_.valid()) flush_.wait();
        ::close(descriptor_);
    }

    /// An open file stays the one file, so it is asked once.
    FileId id() override {
        if (!id_known_.load(std::memory_order_acquire)) {
            struct stat facts {};
            if (::fstat(descriptor_, &facts) != 0) fail_errno("reach", name(), Errc::read_failed);
            device_ = facts.st_dev;
            inode_ = facts.st_ino;
            id_known_.store(true, std::memory_order_release);
        }
        return {device_, inode_};
    }

    FileStatus status() override {
        struct stat facts {};
        if (::fstat(descriptor_, &facts) != 0) fail_errno("reach", name(), Errc::read_failed);
        return status_of(facts);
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
            start_write_back();
            return;
        }
        if (flush_.valid() && flush_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        await_flush();
        std::optional<std::future<void>> flush = threads_->run([this] {
            if (::fdatasync(descriptor_) != 0) fail_errno("write", name());
        });
        // Without a thread the sync at the end does it all.
        if (flush) flush_ = std::move(*flush);
    }

    void start_write_back() override { ::sync_file_range(descriptor_, 0, 0, SYNC_FILE_RANGE_WRITE); }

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
        if (flush_.valid()) flush_.get();
    }

    static struct flock describe(ByteRange range, short type) {
        return {.l_type = type,
                .l_whence = SEEK_SET,
                .l_start = static_cast<off_t>(range.offset),
                .l_len = static_cast<off_t>(range.length)};
    }

    int descriptor_;
    std::shared_ptr<SyncThreads> threads_;
    std::future<void> flush_;
    // Threads that ask at once each find the same.
    std::atomic<bool> id_known_ = false;
    std::atomic<std::uint64_t> device_ = 0;
    std::atomic<std::uint64_t> inode_ = 0;
};

/// A file written over in place, which keeps its blocks: freeing them, as emptying or deleting it would, can
/// cost the disk more than the writes, and a new file would need new ones. Its old bytes behind what was
/// written stay until they are cut off, and no reader sees them.
class WrittenOver final : public File {
public:
    WrittenOver(std::unique_ptr<File> file, std::uint64_t old_size, std::uint64_t block_size)
        : File(file->name()), file_(std::move(file)), old_end_(old_size), block_size_(block_size) {}
    ~WrittenOver() override {
        attempt([this] { cut_off_old_bytes(); });
    }

    FileId id() override { return file_->id(); }
    FileStatus status() override {
        cut_off_old_bytes();
        return file_->status();
    }

    std::size_t read_some(std::uint64_t offset, std::span<char> out) override {
        if (offset >= size_) return 0;
        return file_->read_some(offset, out.first(std::min<std::uint64_t>(out.size(), size_ - offset)));
    }

    /// The last block of what a write adds is written whole, the rest of it zeros. A write of part of an old
    /// block makes the disk read the block first, once it is no longer in memory: for a small copy, as long
    /// as the rest of its writing.
    void write(std::uint64_t offset, std::string_view bytes) override {
        if (offset > size_) clear_old_bytes(size_, offset);
        const std::uint64_t end = offset + bytes.size();
        const std::uint64_t last_block = end / block_size_ * block_size_;
        if (end <= size_ || last_block >= old_end_ || end == last_block) {
            file_->write(offset, bytes);
        } else {
            const std::size_t whole = last_block > offset ? last_block - offset : 0;
            if (whole > 0) file_->write(offset, bytes.substr(0, whole));
            last_block_.assign(bytes.substr(whole));
            last_block_.resize(last_block + block_size_ - (offset + whole));
            file_->write(offset + whole, last_block_);
            old_end_ = std::max(old_end_, last_block + block_size_);
        }
        size_ = std::max(size_, end);
    }

    std::uint64_t size() override { return size_; }

    void truncate(std::uint64_t size) override {
        if (size > size_) clear_old_bytes(size_, size);
        file_->truncate(size);
        size_ = size;
        old_end_ = 0;
    }

    void sync() override {
        cut_off_old_bytes();
        file_->sync();
    }
    void start_sync() override { file_->start_sync(); }
    void start_write_back() override { file_->start_write_back(); }

    bool try_lock(ByteRange range, LockMode mode) override { return file_->try_lock(range, mode); }
    void unlock(ByteRange range) override { file_->unlock(range); }
    bool locked_elsewhere(ByteRange range) override { return file_->locked_elsewhere(range); }

private:
    /// A gap left by a write reads as zeros, as in a new file.
    void clear_old_bytes(std::uint64_t from, std::uint64_t to) {
        static constexpr std::array<char, 1 << 12> zeros{};
        for (to = std::min(to, old_end_); from < to;) {
            const std::size_t piece = std::min<std::uint64_t>(zeros.size(), to - from);
            file_->write(from, {zeros.data(), piece});
            from += piece;
        }
    }

    void cut_off_old_bytes() {
        if (old_end_ > size_) file_->truncate(size_);
        old_end_ = 0;
    }

    std::unique_ptr<File> file_;
    std::uint64_t size_ = 0;
    /// Where the old bytes end that may still lie behind `size_`, and the zeros that follow the last block
    /// written.
    std::uint64_t old_end_;
    std::uint64_t block_size_;
    std::string last_block_;
};

/// Whether the file system is of one of those kinds.
bool is_of_kind(const std::string& directory, std::span<const std::uint32_t> kinds) {
    struct statfs facts = {};
    return ::statfs(directory.c_str(), &facts) == 0 &&
           std::ranges::find(kinds, static_cast<std::uint32_t>(facts.f_type)) != kinds.end();
}

/// Whether the kernel sees every change of what lies there: not so where other machines change it too, nor
/// on an overlay, whose watches miss what is changed in its layers from outside it.
bool is_local(const std::string& directory) {
    constexpr std::uint32_t local[] = {EXT4_SUPER_MAGIC,  XFS_SUPER_MAGIC,  BTRFS_SUPER_MAGIC,
                                       F2FS_SUPER_MAGIC,  TMPFS_MAGIC,      RAMFS_MAGIC,
                                       MSDOS_SUPER_MAGIC, EXFAT_SUPER_MAGIC};
    return is_of_kind(directory, local);
}

/// The file system's own commit puts every file and name on the disk, and tells of any write that failed.
class PosixWholeSync : public WholeSync, base::Pinned {
public:
    explicit PosixWholeSync(const std::string& directory)
        : directory_(directory), descriptor_(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (descriptor_ < 0) fail_errno("open", directory);
    }
    ~PosixWholeSync() override { ::close(descriptor_); }

    // The failures that it reports are those of writes made since the directory was opened.
    void sync() override {
        if (::syncfs(descriptor_) != 0) fail_errno("write", directory_);
    }

private:
    std::string directory_;
    int descriptor_;
};

/// The kernel queues an event for each change as the change is made. A copy of the process made by `fork`
/// shares the queue, and what one of them takes the other never sees: so only the process that made the
/// watch uses it.
class PosixDirectoryWatch final : public DirectoryWatch {
public:
    explicit PosixDirectoryWatch(int descriptor) : descriptor_(descriptor) {}
    ~PosixDirectoryWatch() override { ::close(descriptor_); }

    std::optional<int> add(const std::string& directory) override {
        constexpr std::uint32_t told =
            IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
        if (!is_owner() || !is_local(directory)) return std::nullopt;
        const int number = ::inotify_add_watch(descriptor_, directory.c_str(), told);
        return number < 0 ? std::nullopt : std::optional(number);
    }

    void remove(int directory) override {
        if (is_owner()) ::inotify_rm_watch(descriptor_, directory);
    }

    std::vector<Event> take() override {
        if (!is_owner()) return {{-1, Event::Kind::lost, {}}};
        std::vector<Event> events;
        alignas(inotify_event) char buffer[1 << 16];
        for (;;) {
            const ssize_t count = ::read(descriptor_, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR) continue;
            // A failure to read loses what was to be told.
            if (count < 0 && errno != EAGAIN) events.push_back({-1, Event::Kind::lost, {}});
            if (count <= 0) return events;
            for (ssize_t offset = 0; offset < count;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                events.push_back({event->wd, kind_of(event->mask), event->len > 0 ? event->name : ""});
            }
            // A read takes every event that fits: with room left for the largest, the queue was empty.
            if (sizeof buffer - count >= largest_event) return events;
        }
    }

private:
    static constexpr std::size_t largest_event = sizeof(inotify_event) + NAME_MAX + 1;

    static Event::Kind kind_of(std::uint32_t mask) {
        if ((mask & (IN_CREATE | IN_MOVED_TO)) != 0) return Event::Kind::added;
        if ((mask & (IN_DELETE | IN_MOVED_FROM)) != 0) return Event::Kind::removed;
        return Event::Kind::lost;
    }

    bool is_owner() const { return made_here_.is_here(); }

    int descriptor_;
    MadeHere made_here_;
};

}  // namespace

std::unique_ptr<File> PosixFileSystem::open(const std::string& path, Access access, const std::string& name) {
    if (access == Access::write_over) return open_to_write_over(path, name);
    const int descriptor = ::open(path.c_str(), flags_of(access) | O_CLOEXEC, 0666);
    if (descriptor < 0) fail_errno("open", name, Errc::access_denied);
    return std::make_unique<PosixFile>(descriptor, name, sync_threads_);
}

/// Only a plain file of this user's own, which it may write and which has no other name, is written over: the
/// file is then as one made anew would be. Anything else at the name goes first, as emptying the directory
/// would remove it; writing through a link, or over a file of two names, would change what lies elsewhere.
std::unique_ptr<File> PosixFileSystem::open_to_write_over(const std::string& path, const std::string& name) {
    // The program never changes the user it acts as, so that is asked once.
    static const uid_t own_user = ::geteuid();
    const auto is_own_plain_file = [](const struct stat& facts) {
        return S_ISREG(facts.st_mode) && facts.st_nlink == 1 && facts.st_uid == own_user &&
               (facts.st_mode & S_IWUSR) != 0;
    };
    struct stat facts {};
    if (::lstat(path.c_str(), &facts) == 0 && !is_own_plain_file(facts)) remove(path);
    const int descriptor = ::open(path.c_str(), flags_of(Access::write_over) | O_CLOEXEC, 0666);
    if (descriptor < 0) fail_errno("open", name, Errc::access_denied);
    auto file = std::make_unique<PosixFile>(descriptor, name, sync_threads_);
    if (::fstat(descriptor, &facts) != 0) fail_errno("reach", name, Errc::read_failed);
    // What another program put there meanwhile is not written over either.
    if (!is_own_plain_file(facts))
        fail(Errc::access_denied, "Cannot write over {}: something else took its place meanwhile", name);
    if (facts.st_size == 0) return file;
    return std::make_unique<WrittenOver>(std::move(file), facts.st_size,
                                         std::max<blksize_t>(facts.st_blksize, 512));
}

std::optional<FileStatus> PosixFileSystem::status(const std::string& path) {
    struct stat facts {};
    if (::stat(path.c_str(), &facts) != 0) {
        if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG || errno == ELOOP)
            return std::nullopt;
        fail_errno("reach", path, Errc::read_failed);
    }
    return status_of(facts);
}

std::vector<ListedEntry> FileSystem::entries(const std::string& directory) {
    std::vector<ListedEntry> listed;
    for (std::string& name : names(directory)) listed.push_back({std::move(name), std::nullopt});
    return listed;
}

namespace {

std::string entry_in(const std::string& directory, const std::string& name) {
    std::string path;
    path.reserve(directory.size() + 1 + name.size());
    return path.append(directory).append(1, '/').append(name);
}

}  // namespace

std::vector<std::optional<FileStatus>> FileSystem::statuses(const std::string& directory,
                                                            const std::vector<std::string>& names) {
    std::vector<std::optional<FileStatus>> found;
    found.reserve(names.size());
    for (const std::string& name : names) found.push_back(status(entry_in(directory, name)));
    return found;
}

namespace {

/// Gives `visit` each entry of the directory but "." and "..". A missing directory has none.
template <typename Visit>
void read_directory(const std::string& directory, Visit visit) {
    DIR* stream = ::opendir(directory.c_str());
    if (stream == nullptr) {
        if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG || errno == ELOOP) return;
        fail_errno("list", directory, Errc::read_failed);
    }
    const Finally close([&] { ::closedir(stream); });

    errno = 0;
    while (const dirent* entry = ::readdir(stream)) {
        if (const std::string_view name = entry->d_name; name != "." && name != "..") visit(*entry);
        errno = 0;
    }
    if (errno != 0) fail_errno("list", directory, Errc::read_failed);
}

}  // namespace

std::vector<std::string> PosixFileSystem::names(const std::string& directory) {
    std::vector<std::string> result;
    read_directory(directory, [&](const dirent& entry) { result.emplace_back(entry.d_name); });
    return result;
}

std::vector<ListedEntry> PosixFileSystem::entries(const std::string& directory) {
    std::vector<ListedEntry> result;
    read_directory(directory, [&](const dirent& entry) {
        std::optional<bool> is_directory;
        // A link is what it leads to; some file systems leave the kind unknown.
        if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) is_directory = entry.d_type == DT_DIR;
        result.push_back({entry.d_name, is_directory});
    });
    return result;
}

std::unique_ptr<DirectoryWatch> PosixFileSystem::watch_directories() {
    const int descriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    return descriptor < 0 ? nullptr : std::make_unique<PosixDirectoryWatch>(descriptor);
}

void PosixFileSystem::rename(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) fail_errno("replace", to);
}

void PosixFileSystem::remove(const std::string& path) {
    if (std::remove(path.c_str()) != 0) fail_errno("delete", path);
}

/// Deletes the files that it is given on threads of its own, started as they find work. A file system that
/// gives back the blocks of a deleted file to the disk at once (one mounted to discard them) makes each
/// deletion wait for the disk, and side by side those waits overlap. Where no thread of its own can take a
/// file, as in a process forked from the one that made it or one refused any thread, it deletes the file
/// on the caller's thread.
class PosixFileSystem::Remover : base::Pinned {
public:
    ~Remover() {
        {
            const std::scoped_lock lock(mutex_);
            ending_ = true;
        }
        waiting_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    void remove(std::string path) {
        if (!take(path)) {
            ::unlink(path.c_str());
            return;
        }
        waiting_.notify_one();
    }

    void wait() {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [this] { return unfinished_ == 0; });
    }

private:
    static constexpr std::size_t most_removing_threads = 8;

    /// Whether a thread of its own will delete the file.
    bool take(std::string& path) {
        const std::scoped_lock lock(mutex_);
        // A busy thread comes back for the next file, and one more starts while there may be more.
        if (!made_here_.is_here() || (idle_ == 0 && !attempt_to_start() && threads_.empty())) return false;
        paths_.push_back(std::move(path));
        ++unfinished_;
        return true;
    }

    bool attempt_to_start() {
        return host::attempt_to_start(threads_, most_removing_threads, [this] { work(); });
    }

    void work() {
        std::unique_lock lock(mutex_);
        while (true) {
            ++idle_;
            waiting_.wait(lock, [this] { return ending_ || !paths_.empty(); });
            --idle_;
            if (paths_.empty()) return;
            const std::string path = std::move(paths_.front());
            paths_.pop_front();
            lock.unlock();
            ::unlink(path.c_str());
            lock.lock();
            if (--unfinished_ == 0) finished_.notify_all();
        }
    }

    const MadeHere made_here_;
    std::mutex mutex_;
    std::condition_variable waiting_;
    std::condition_variable finished_;
    std::deque<std::string> paths_;
    std::size_t unfinished_ = 0;
    /// Threads that wait for a file.
    std::size_t idle_ = 0;
    bool ending_ = false;
    std::vector<std::thread> threads_;
};

// The list is given by value: a file system that syncs on other threads keeps it.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
std::future<void> FileSystem::sync_together(std::vector<File*> files) {
    FirstFailure failure;
    start_write_backs(files, failure);
    std::atomic<std::size_t> next = 0;
    sync_from(files, next, failure);
    std::promise<void> synced;
    failure.pass_to(synced);
    return synced.get_future();
}

PosixFileSystem::PosixFileSystem()
    : remover_(std::make_unique<Remover>()), sync_threads_(std::make_shared<SyncThreads>(most_threads)) {}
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

std::unique_ptr<WholeSync> PosixFileSystem::whole_sync(const std::string& directory) {
    // Those whose commit is known to hold every file; a network drive's need not, nor one of a removable
    // disk's simpler kinds.
    constexpr std::uint32_t journalling[] = {EXT4_SUPER_MAGIC, XFS_SUPER_MAGIC, BTRFS_SUPER_MAGIC,
                                             F2FS_SUPER_MAGIC};
    if (!is_of_kind(directory, journalling)) return nullptr;
    return std::make_unique<PosixWholeSync>(directory);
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

std::vector<std::optional<FileStatus>> PosixFileSystem::statuses(const std::string& directory,
                                                                 const std::vector<std::string>& names) {
    // Each look waits for the system on its own, as long as several hundred would take a thread to start.
    constexpr std::size_t looks_at_once = 64;
    constexpr std::size_t looks_for_a_helper = 512;
    std::vector<std::optional<FileStatus>> found(names.size());
    // The failure of the first entry that fails, as one after another would tell it.
    std::mutex failing;
    std::size_t failed_at = names.size();
    std::exception_ptr failure;
    std::atomic<std::size_t> next = 0;
    const auto look = [&] {
        for (std::size_t first; (first = next.fetch_add(looks_at_once)) < names.size();) {
            for (std::size_t each = first; each < std::min(first + looks_at_once, names.size()); ++each) {
                try {
                    found[each] = status(entry_in(directory, names[each]));
                } catch (...) {
                    const std::scoped_lock lock(failing);
                    if (each < failed_at) {
                        failed_at = each;
                        failure = std::current_exception();
                    }
                }
            }
        }
    };
    std::vector<std::future<void>> helpers;
    while (helpers.size() + 1 < std::min(names.size() / looks_for_a_helper, most_sync_threads)) {
        std::optional<std::future<void>> helper = sync_threads_->run(look);
        // Fewer threads do the same, only slower.
        if (!helper) break;
        helpers.push_back(std::move(*helper));
    }
    look();
    for (std::future<void>& helper : helpers) helper.wait();
    if (failure) std::rethrow_exception(failure);
    return found;
}

std::future<void> PosixFileSystem::sync_together(std::vector<File*> files) {
    const auto side_by_side = [this, files] {
        FirstFailure failure;
        // With all of them on their way, each sync finds less to wait for.
        start_write_backs(files, failure);
        std::atomic<std::size_t> next = 0;
        std::vector<std::future<void>> helpers;
        while (helpers.size() + 1 < std::min(files.size(), most_sync_threads)) {
            std::optional<std::future<void>> helper =
                sync_threads_->run([&] { sync_from(files, next, failure); });
            // Fewer threads do the same, only slower.
            if (!helper) break;
            helpers.push_back(std::move(*helper));
        }
        sync_from(files, next, failure);
        for (std::future<void>& helper : helpers) helper.wait();
        failure.rethrow();
    };
    if (std::optional<std::future<void>> synced = sync_threads_->run(side_by_side)) return std::move(*synced);
    return FileSystem::sync_together(std::move(files));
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
