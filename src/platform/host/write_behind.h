#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/host/file.h"

namespace virmo::host {

/// Writes files on a thread of its own, behind the back of whoever writes them, so that the writer goes on
/// with what comes next while the disk takes the last. Every file's opening, writes, cutting, closing and
/// what is asked to follow them take their turns in the order asked, those of all files in one line.
///
/// A write that fails fails its file: what follows of it is left undone, and the failure is thrown by the
/// file's next call that must wait for it, and by `wait`. Writes that wait take at most a bounded amount of
/// memory: a writer that would go beyond it waits. Where no thread can be started, each turn is taken at
/// once, on the writer's own.
class WriteBehind : Pinned {
public:
    /// Opens a file, on the writing thread.
    using Opening = std::function<std::unique_ptr<File>()>;

    /// A few batches of 1 MiB wait, so that a write that the disk holds up does not hold up the writer at
    /// once.
    explicit WriteBehind(std::uint64_t most_bytes_waiting = 4 << 20);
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
        Opening open;
        std::function<void(File&)> then;
    };

    /// Takes the bytes of a write into memory that earlier writes left, and lines it up.
    void write(const std::shared_ptr<Target>& target, std::uint64_t offset, std::string_view bytes);
    /// The same with the memory of `bytes`, which is left with the memory that an earlier write left.
    void write_taking(const std::shared_ptr<Target>& target, std::uint64_t offset, std::string& bytes);
    /// Memory of at least that size that an earlier write left, or none.
    std::string spare(std::size_t size);
    void line_up(Turn turn);
    /// Returns once the file's turns are taken, and throws its failure.
    void settle(const std::shared_ptr<Target>& target);
    /// Under the lock: lets the thread take the turns that wait.
    void wake();
    void wake_unlocked();
    void work();
    static void take(Turn& turn);
    /// Gives back the memory of a turn taken, under the lock.
    void done_with(Turn& turn);

    const std::uint64_t most_bytes_waiting_;
    std::mutex mutex_;
    std::condition_variable lined_up_;
    std::condition_variable taken_;
    std::deque<Turn> turns_;
    std::uint64_t bytes_waiting_ = 0;
    std::size_t closed_files_waiting_ = 0;
    /// Whether the thread waits for a turn, and whether anyone waits for one to be taken.
    bool idle_ = false;
    std::size_t waiters_ = 0;
    bool ending_ = false;
    std::exception_ptr first_failure_;
    /// Memory of writes taken, for the next.
    std::vector<std::string> spares_;
    std::thread thread_;
};

}  // namespace virmo::host
