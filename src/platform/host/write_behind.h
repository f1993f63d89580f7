#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/host/file.h"

namespace virmo::host {

/// Writes files on a thread of its own, behind the back of whoever writes them, so that the writer goes on
/// with what comes next while the disk takes the last. Every file's opening, writes, cutting, closing and
/// what is asked to follow them take their turns in the order asked, those of all files in one line.
///
/// A write that fails fails its file: what follows of it is left undone, and the failure is thrown by the
/// file's next call that must wait for it, and by `wait`. Writes that wait take a fixed amount of memory,
/// whatever the size of the files: a few batches, whose memory goes round from the writer to the disk and
/// back, and a little for small writes. A writer that would need more waits. Where no thread can be
/// started, each turn is taken at once, on the writer's own.
class WriteBehind : Pinned {
public:
    /// Opens a file, on the writing thread.
    using Opening = std::function<std::unique_ptr<File>()>;

    /// Writes taken of a quarter of `batch_size` or more, up to a little more than it, are batches, of which
    /// `batches` may wait, so that a write that the disk holds up does not hold up the writer at once;
    /// smaller ones may wait up to `batch_size`, and as much again while the thread gives back their memory.
    explicit WriteBehind(std::size_t batch_size = 1 << 20, std::size_t batches = 4);
    /// Once every turn is taken. What failed meanwhile is lost.
    ~WriteBehind();

    /// A file that `open` opens, and that holds nothing at first, as one just made or written over does. Its
    /// size is known without a wait. Reading it, asking what it is, syncing and locking it wait for its
    /// turns before; writing, cutting and closing it do not.
    std::unique_ptr<File> file(std::string name, Opening open);

    /// Returns once every turn asked for is taken. Throws the first failure of any file, each time.
    void wait();
    /// Throws the first failure of any file that is known, without waiting.
    void check();

private:
    class Behind;
    /// A file as the writing thread has it.
    struct Target {
        std::unique_ptr<File> file;
        std::exception_ptr failure;
        /// Its turns not taken yet.
        std::size_t waiting = 0;
    };
    struct Turn {
        enum class Kind { open, write, truncate, start_sync, start_write_back, then, close };
        Kind kind = Kind::write;
        std::shared_ptr<Target> target;
        std::uint64_t offset = 0;
        std::string bytes;
        /// Whether `bytes` is a batch's memory, which goes back to the batches once written.
        bool batch = false;
        Opening open;
        std::function<void(File&)> then;
    };

    /// Lines up a copy of the bytes of a write.
    void write(const std::shared_ptr<Target>& target, std::uint64_t offset, std::string_view bytes);
    /// Lines up a write of the bytes themselves, when they are a batch: `bytes` is left with the memory of a
    /// batch written before.
    void write_taking(const std::shared_ptr<Target>& target, std::uint64_t offset, std::string& bytes);
    void line_up(Turn turn);
    /// Returns once the file's turns are taken, and throws its failure.
    void settle(const std::shared_ptr<Target>& target);
    /// Under the lock: whether the thread waits while turns do, marked as woken; it is then to be told.
    bool rouse();
    /// Under the lock: returns once `done` holds, and lets the thread take the turns that wait meanwhile.
    template <typename Done>
    void wait_until(std::unique_lock<std::mutex>& lock, Done done);
    void work();
    static void take(Turn& turn);
    /// Gives back the memory of a turn taken, under the lock.
    void done_with(Turn& turn);
    /// Under the lock: keeps the file's failure when it is the first of any file.
    void keep_failure_of(const Target& target);

    const std::size_t batch_size_;
    std::mutex mutex_;
    std::condition_variable lined_up_;
    std::condition_variable taken_;
    std::deque<Turn> turns_;
    /// The bytes of small writes that wait or are being written.
    std::uint64_t bytes_waiting_ = 0;
    std::size_t closed_files_waiting_ = 0;
    /// Whether the thread waits for a turn, and whether anyone waits for one to be taken.
    bool idle_ = false;
    std::size_t waiters_ = 0;
    bool ending_ = false;
    std::exception_ptr first_failure_;
    /// Whether there is a first failure, which may be known without the lock.
    std::atomic<bool> failed_ = false;
    /// The memory of the batches that are not waiting, the one written longest ago first: each is used in
    /// turn, so a run of a few batches has used all of it once, and the memory does not depend on how long
    /// the disk held a write up.
    std::deque<std::string> free_batches_;
    std::thread thread_;
};

}  // namespace virmo::host
