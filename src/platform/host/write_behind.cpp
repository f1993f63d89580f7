#include "platform/host/write_behind.h"

#include <algorithm>
#include <system_error>

namespace virmo::host {
namespace {

/// What waits when the thread is woken: a batch, so many bytes of small writes, or so many files that are
/// done.
constexpr std::uint64_t bytes_that_wake = 256 << 10;
constexpr std::size_t closed_files_that_wake = 16;

}  // namespace

class WriteBehind::Behind final : public File {
public:
    Behind(WriteBehind& writer, std::string name, Opening open)
        : File(std::move(name)), writer_(writer), target_(std::make_shared<Target>()) {
        writer_.line_up({.kind = Turn::Kind::open, .target = target_, .open = std::move(open)});
    }

    ~Behind() override {
        attempt([this] { writer_.line_up({.kind = Turn::Kind::close, .target = target_}); });
    }

    FileId id() override { return settled().id(); }
    FileStatus status() override { return settled().status(); }
    std::size_t read_some(std::uint64_t offset, std::span<char> out) override {
        return settled().read_some(offset, out);
    }
    void write(std::uint64_t offset, std::string_view bytes) override {
        if (bytes.empty()) return;
        writer_.write(target_, offset, bytes);
        size_ = std::max(size_, offset + bytes.size());
    }
    void write_taking(std::uint64_t offset, std::string& bytes) override {
        if (bytes.empty()) return;
        size_ = std::max(size_, offset + bytes.size());
        writer_.write_taking(target_, offset, bytes);
    }
    std::uint64_t size() override { return size_; }
    void truncate(std::uint64_t size) override {
        writer_.line_up({.kind = Turn::Kind::truncate, .target = target_, .offset = size});
        size_ = size;
    }
    void sync() override { settled().sync(); }
    void start_sync() override { writer_.line_up({.kind = Turn::Kind::start_sync, .target = target_}); }
    void start_write_back() override {
        writer_.line_up({.kind = Turn::Kind::start_write_back, .target = target_});
    }
    bool try_lock(ByteRange range, LockMode mode) override { return settled().try_lock(range, mode); }
    void unlock(ByteRange range) override { settled().unlock(range); }
    bool locked_elsewhere(ByteRange range) override { return settled().locked_elsewhere(range); }
    void once_written(std::function<void(File&)> then) override {
        writer_.line_up({.kind = Turn::Kind::then, .target = target_, .then = std::move(then)});
    }

private:
    File& settled() {
        writer_.settle(target_);
        return *target_->file;
    }

    WriteBehind& writer_;
    std::shared_ptr<Target> target_;
    std::uint64_t size_ = 0;
};

WriteBehind::WriteBehind(std::size_t batch_size, std::size_t batches) : batch_size_(batch_size) {
    // Each gets its memory from the first batch that it takes the place of.
    free_batches_.resize(batches);
    try {
        thread_ = std::thread([this] { work(); });
    } catch (const std::system_error&) {
        // Each turn is taken as it is lined up, so none ever waits.
        idle_ = true;
    }
}

WriteBehind::~WriteBehind() {
    {
        const std::scoped_lock lock(mutex_);
        ending_ = true;
        idle_ = false;
    }
    lined_up_.notify_one();
    if (thread_.joinable()) thread_.join();
}

std::unique_ptr<File> WriteBehind::file(std::string name, Opening open) {
    return std::make_unique<Behind>(*this, std::move(name), std::move(open));
}

void WriteBehind::write(const std::shared_ptr<Target>& target, std::uint64_t offset, std::string_view bytes) {
    line_up({.kind = Turn::Kind::write, .target = target, .offset = offset, .bytes = std::string(bytes)});
}

void WriteBehind::write_taking(const std::shared_ptr<Target>& target, std::uint64_t offset,
                               std::string& bytes) {
    // A large part of a batch goes round the batches' memory too: a copy of it would take memory of its own,
    // new to the process each time.
    if (bytes.size() < batch_size_ / 4 || !thread_.joinable()) {
        write(target, offset, bytes);
        bytes.clear();
        return;
    }
    Turn turn{.kind = Turn::Kind::write, .target = target, .offset = offset, .batch = true};
    {
        std::unique_lock lock(mutex_);
        wait_until(lock, [&] { return !free_batches_.empty(); });
        turn.bytes = std::move(free_batches_.front());
        free_batches_.pop_front();
    }
    turn.bytes.swap(bytes);
    line_up(std::move(turn));
}

void WriteBehind::line_up(Turn turn) {
    if (!thread_.joinable()) {
        take(turn);
        const std::scoped_lock lock(mutex_);
        keep_failure_of(*turn.target);
        return;
    }
    const bool batch = turn.batch;
    const bool closes = turn.kind == Turn::Kind::close;
    const std::uint64_t bytes = batch ? 0 : turn.bytes.size();
    std::unique_lock lock(mutex_);
    // A small write larger than all the room still goes, alone.
    wait_until(lock, [&] { return bytes_waiting_ == 0 || bytes_waiting_ + bytes <= batch_size_; });
    bytes_waiting_ += bytes;
    ++turn.target->waiting;
    turns_.push_back(std::move(turn));
    // Each wake costs both threads a call of the system: the thread is woken for a few files that are done,
    // or for enough bytes to write, and takes all turns that wait then.
    if (closes) ++closed_files_waiting_;
    const bool due =
        batch || closed_files_waiting_ >= closed_files_that_wake || bytes_waiting_ >= bytes_that_wake;
    // Told once the lock is given up, so that the thread does not wake only to wait for it.
    const bool wakes = due && rouse();
    lock.unlock();
    if (wakes) lined_up_.notify_one();
}

void WriteBehind::settle(const std::shared_ptr<Target>& target) {
    std::unique_lock lock(mutex_);
    wait_until(lock, [&] { return target->waiting == 0; });
    if (target->failure) std::rethrow_exception(target->failure);
}

void WriteBehind::wait() {
    std::unique_lock lock(mutex_);
    wait_until(lock, [&] { return turns_.empty() && idle_; });
    if (first_failure_) std::rethrow_exception(first_failure_);
}

template <typename Done>
void WriteBehind::wait_until(std::unique_lock<std::mutex>& lock, Done done) {
    if (done()) return;
    if (rouse()) lined_up_.notify_one();
    ++waiters_;
    taken_.wait(lock, done);
    --waiters_;
}

void WriteBehind::check() {
    // Asked for each file that the writer begins, which should not wait for the lock.
    if (!failed_.load(std::memory_order_acquire)) return;
    const std::scoped_lock lock(mutex_);
    std::rethrow_exception(first_failure_);
}

bool WriteBehind::rouse() {
    if (!idle_ || turns_.empty()) return false;
    idle_ = false;
    return true;
}

void WriteBehind::work() {
    std::unique_lock lock(mutex_);
    std::deque<Turn> taking;
    for (;;) {
        if (turns_.empty()) {
            idle_ = true;
            if (waiters_ > 0) taken_.notify_all();
            if (ending_) return;
            lined_up_.wait(lock, [this] { return !idle_; });
            continue;
        }
        taking.swap(turns_);
        closed_files_waiting_ = 0;
        lock.unlock();
        for (Turn& turn : taking) {
            take(turn);
            // A batch's memory goes back at once: the writer may be waiting for it.
            if (turn.batch) {
                const std::scoped_lock given_back(mutex_);
                done_with(turn);
                if (waiters_ > 0) taken_.notify_all();
            }
        }
        lock.lock();
        for (Turn& turn : taking) {
            if (!turn.batch) done_with(turn);
        }
        if (waiters_ > 0) taken_.notify_all();
        // The turns' memory is given back with the lock free: the writer would wait for it meanwhile.
        lock.unlock();
        taking.clear();
        lock.lock();
    }
}

void WriteBehind::take(Turn& turn) {
    Target& target = *turn.target;
    // A file that failed is only closed.
    if (target.failure && turn.kind != Turn::Kind::close) return;
    try {
        switch (turn.kind) {
            case Turn::Kind::open: target.file = turn.open(); break;
            case Turn::Kind::write: target.file->write(turn.offset, turn.bytes); break;
            case Turn::Kind::truncate: target.file->truncate(turn.offset); break;
            case Turn::Kind::start_sync: target.file->start_sync(); break;
            case Turn::Kind::start_write_back: target.file->start_write_back(); break;
            case Turn::Kind::then: turn.then(*target.file); break;
            case Turn::Kind::close: target.file.reset(); break;
        }
    } catch (...) {
        target.failure = std::current_exception();
    }
}

void WriteBehind::keep_failure_of(const Target& target) {
    if (!target.failure || first_failure_) return;
    first_failure_ = target.failure;
    failed_.store(true, std::memory_order_release);
}

void WriteBehind::done_with(Turn& turn) {
    keep_failure_of(*turn.target);
    --turn.target->waiting;
    if (!turn.batch) {
        bytes_waiting_ -= turn.bytes.size();
        return;
    }
    turn.bytes.clear();
    free_batches_.push_back(std::move(turn.bytes));
}

}  // namespace virmo::host
