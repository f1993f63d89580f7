#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <random>
#include <thread>

#include "platform/archive/cabinet.h"
#include "platform/archive/volumes.h"
#include "platform/host/machine_facts.h"

namespace virmo::archive {
namespace {

using cabinet::Member;
using cabinet::Volume;

// zlib's default level. With the history of its folder behind each block it packs as small as gzip, and as
// every processor takes a share of the blocks, it packs faster.
constexpr int compression_level = 6;
/// What one thread compresses at a time.
constexpr std::size_t batch_size = 8 * cabinet::block_size;
/// Compressed blocks that may wait to be written, those of the volume being put together among them, and
/// threads that compress: together they hold the packer's memory to a few tens of megabytes, whatever the
/// files' size.
constexpr std::size_t most_waiting_bytes = 12 << 20;
constexpr unsigned most_threads = 32;
/// Holds the header with the longest names and still some data.
constexpr std::uint32_t smallest_volume = 1024;

/// Where a compressed block lies among those of its batch.
struct Block {
    std::size_t packed_size = 0;
    std::size_t plain_size = 0;
};

/// A deflate stream kept by one thread for all the blocks that it compresses.
class Deflater : Pinned {
public:
    Deflater() {
        // Raw deflate, with the largest window: a block may reach back into all of the one before it.
        if (deflateInit2(&stream_, compression_level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::bad_alloc();
        room_.resize(deflateBound(&stream_, cabinet::block_size));
    }
    ~Deflater() { deflateEnd(&stream_); }

    /// Compresses `plain` from `history` on into blocks, one after another in `packed`. Readers keep the last
    /// 32 KiB of a folder while they unpack its next block, so a block refers back into the one before it,
    /// and the bytes before `history` give the first block that reach. Each block is still a whole deflate
    /// stream.
    void compress(std::string_view plain, std::size_t history, std::string& packed,
                  std::vector<Block>& blocks) {
        packed_.clear();
        for (std::size_t at = history; at < plain.size(); at += cabinet::block_size) {
            const std::string_view piece = plain.substr(at, cabinet::block_size);
            const std::size_t reach = std::min(at, cabinet::block_size);
            deflateReset(&stream_);
            if (reach > 0) deflateSetDictionary(&stream_, bytes(plain.substr(at - reach)), reach);
            stream_.next_in = bytes(piece);
            stream_.avail_in = piece.size();
            stream_.next_out = reinterpret_cast<Bytef*>(room_.data());
            stream_.avail_out = room_.size();
            if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) throw std::bad_alloc();
            packed_.append("CK").append(room_, 0, stream_.total_out);
            blocks.push_back({2 + stream_.total_out, piece.size()});
        }
        // In one piece of its own size: a batch may wait long, beside many others.
        packed = packed_;
    }

    /// Room for a batch and the history before it, kept from one to the next.
    std::string& plain() { return plain_; }

private:
    static Bytef* bytes(std::string_view plain) {
        return reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    }

    z_stream stream_{};
    std::string room_;
    std::string packed_;
    std::string plain_;
};

/// Spreads members over volumes. Readers follow a member into the next volume only in the middle of a block,
/// so while a member is unfinished its volume always keeps room for the start of one more block.
class SetWriter : Pinned {
public:
    SetWriter(const host::Files& files, std::string_view base, std::uint32_t volume_size)
        : files_(files), base_(base), volume_size_(volume_size), volume_(new_volume()) {
        volume_.reserve(volume_size_);
        remove_set();
    }
    ~SetWriter() {
        if (!finished_) attempt([this] { remove_set(); });
    }

    void begin(const Member& member) {
        if (room() < Volume::size_of_entry(member) + smallest_block || !volume_.takes_more_members())
            next_volume();
        member_ = member;
        volume_.open(member, false);
    }

    void add(std::string_view packed, std::size_t plain_size) {
        std::string_view rest = packed;
        while (room() < cabinet::block_header_size + rest.size() + smallest_block) {
            const std::size_t part = std::min(room() - cabinet::block_header_size, rest.size() - 1);
            volume_.add_block(rest.substr(0, part), 0);
            rest.remove_prefix(part);
            next_volume();
            volume_.open(member_, true);
        }
        volume_.add_block(rest, plain_size);
    }

    std::vector<std::string> finish() {
        write_volume(true);
        unsynced_->sync();
        files_.sync_directory(host::path::directory(base_));
        finished_ = true;
        return written_;
    }

    /// Of the volume being put together.
    std::size_t unwritten() const { return volume_.size(); }

private:
    static constexpr std::size_t smallest_block = cabinet::block_header_size + 1;

    std::size_t room() const { return volume_size_ - volume_.size(); }
    std::string path_of(std::size_t index) const { return fmt::format("{}_{}.cab", base_, index + 1); }

    Volume new_volume() const {
        const std::size_t index = written_.size();
        if (index > 0xFFFF) fail(Errc::unsupported, "{} needs too many volumes", base_);
        return {set_id_, static_cast<std::uint16_t>(index),
                index == 0 ? "" : host::path::name(path_of(index - 1)), host::path::name(path_of(index + 1))};
    }

    void next_volume() {
        write_volume(false);
        volume_ = new_volume();
        volume_.reserve(volume_size_);
    }

    /// A volume is synced only when the next is ready, so that the disk works while we compress.
    void write_volume(bool last) {
        if (unsynced_) unsynced_->sync();
        written_.push_back(path_of(written_.size()));
        unsynced_ = files_.open(written_.back(), host::Access::create);
        volume_.write(*unsynced_, last);
        unsynced_->start_sync();
    }

    void remove_set() const {
        for (std::size_t index = 0; files_.remove(path_of(index));) ++index;
    }

    const host::Files& files_;
    std::string base_;
    std::uint32_t volume_size_;
    std::uint16_t set_id_ = std::random_device()();
    std::vector<std::string> written_;
    Volume volume_;
    Member member_;
    std::unique_ptr<host::File> unsynced_;
    bool finished_ = false;
};

/// A member whose batches are not all begun yet.
struct Pending {
    Member member;
    std::shared_ptr<host::File> source;
    std::uint64_t next = 0;
};

/// One stretch of a member: what a thread reads and compresses at a time.
struct Batch {
    /// Set on its member's first batch.
    std::optional<Member> begins;
    std::shared_ptr<host::File> source;
    std::uint64_t offset = 0;
    std::size_t size = 0;

    bool done = false;
    std::string packed;
    std::vector<Block> blocks;
    std::exception_ptr failure;
};

}  // namespace

/// Threads, each with its deflate stream, that cut the members into batches and compress them in their order.
/// Compressed batches wait to be taken in that order; while too many bytes wait, no further batch is begun.
class VolumePacker::Compression : Pinned {
public:
    Compression() {
        // The thread that makes the files keeps a processor of its own: the others wait for it.
        const unsigned count = std::min(std::max(host::usable_processors(), 2U) - 1, most_threads);
        try {
            for (unsigned thread = 0; thread < count; ++thread) threads_.emplace_back([this] { work(); });
        } catch (...) {
            stop();
            throw;
        }
    }
    ~Compression() { stop(); }

    void add(const Member& member, std::shared_ptr<host::File> source) {
        {
            const std::scoped_lock lock(mutex_);
            pending_.push_back({member, std::move(source)});
        }
        may_begin_.notify_one();
    }

    /// What the writer holds of the waiting bytes.
    void hold(std::size_t bytes) {
        {
            const std::scoped_lock lock(mutex_);
            held_bytes_ = bytes;
        }
        may_begin_.notify_all();
    }

    bool empty() const {
        const std::scoped_lock lock(mutex_);
        return batches_.empty() && pending_.empty();
    }

    /// Waits for the oldest batch. Its failure, when compressing it failed, is thrown.
    Batch take_oldest() {
        std::unique_lock lock(mutex_);
        is_done_.wait(lock, [this] { return !batches_.empty() && batches_.front().done; });
        Batch oldest = std::move(batches_.front());
        batches_.pop_front();
        waiting_bytes_ -= oldest.packed.size();
        lock.unlock();
        may_begin_.notify_all();
        if (oldest.failure) std::rethrow_exception(oldest.failure);
        return oldest;
    }

private:
    /// Batches are begun in their order, so the oldest is always under way when a later one waits, and while
    /// none is under way the next may begin however much the writer holds: it is the one the writer waits
    /// for.
    void work() {
        // Made with the first batch, so that a failure to make it is that batch's.
        std::optional<Deflater> deflater;
        std::unique_lock lock(mutex_);
        for (;;) {
            may_begin_.wait(lock, [this] {
                const bool has_room = batches_.empty() || waiting_bytes_ + held_bytes_ < most_waiting_bytes;
                return stopping_ || (!pending_.empty() && has_room);
            });
            if (stopping_) return;
            Batch& batch = begin_next();
            // One file wakes one thread; the one that takes a batch wakes the next for the rest.
            if (!pending_.empty()) may_begin_.notify_one();
            lock.unlock();
            try {
                if (!deflater) deflater.emplace();
                const std::size_t history = std::min<std::uint64_t>(batch.offset, cabinet::block_size);
                std::string& plain = deflater->plain();
                plain.resize(history + batch.size);
                batch.source->read(batch.offset - history, plain);
                deflater->compress(plain, history, batch.packed, batch.blocks);
            } catch (...) {
                batch.failure = std::current_exception();
            }
            lock.lock();
            batch.done = true;
            waiting_bytes_ += batch.packed.size();
            is_done_.notify_all();
        }
    }

    /// Lets the threads finish the batches that they compress, and waits for them.
    void stop() {
        {
            const std::scoped_lock lock(mutex_);
            stopping_ = true;
        }
        may_begin_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    /// A deque keeps its elements in place while others are added behind them or taken from the front.
    Batch& begin_next() {
        Pending& member = pending_.front();
        Batch& batch = batches_.emplace_back(
            Batch{.begins = member.next == 0 ? std::optional(member.member) : std::nullopt,
                  .source = member.source,
                  .offset = member.next,
                  .size = static_cast<std::size_t>(
                      std::min<std::uint64_t>(batch_size, member.member.size - member.next))});
        member.next += batch_size;
        if (member.next >= member.member.size) pending_.pop_front();
        return batch;
    }

    mutable std::mutex mutex_;
    std::condition_variable may_begin_;
    std::condition_variable is_done_;
    std::deque<Pending> pending_;
    /// Those begun and not yet taken, in their order.
    std::deque<Batch> batches_;
    std::size_t waiting_bytes_ = 0;
    std::size_t held_bytes_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

namespace {

void require_room(std::uint32_t volume_size) {
    if (volume_size < smallest_volume)
        fail(Errc::invalid_argument, "A volume of {} bytes is too small", volume_size);
}

host::FileStatus status_of(const host::Files& files, const std::string& source) {
    const std::optional<host::FileStatus> status = files.status(source);
    if (!status) fail(Errc::file_not_found, "Cannot pack {}: there is no such file", files.full(source));
    if (status->size > cabinet::largest_file)
        fail(Errc::unsupported, "{} is too large for an archive volume", files.full(source));
    return *status;
}

}  // namespace

VolumePacker::VolumePacker(const host::Files& files)
    : files_(files), compression_(std::make_unique<Compression>()) {}

VolumePacker::~VolumePacker() = default;

void VolumePacker::add(const std::string& source) {
    const host::FileStatus status = status_of(files_, source);
    const Member member{host::path::name(source), static_cast<std::uint32_t>(status.size), status.modified};
    compression_->add(member, files_.open(source));
    sources_.push_back(source);
    total_ += member.size;
}

std::vector<std::string> VolumePacker::finish(std::string_view base, std::uint32_t volume_size,
                                              const Progress& progress) {
    if (sources_.empty()) return {};
    require_room(volume_size);

    SetWriter writer(files_, base, volume_size);
    std::uint64_t done = 0;
    while (!compression_->empty()) {
        const Batch batch = compression_->take_oldest();
        if (batch.begins) writer.begin(*batch.begins);
        std::string_view packed = batch.packed;
        for (const Block& block : batch.blocks) {
            writer.add(packed.substr(0, block.packed_size), block.plain_size);
            packed.remove_prefix(block.packed_size);
            done += block.plain_size;
        }
        compression_->hold(writer.unwritten());
        if (progress) progress(done, total_);
    }
    return writer.finish();
}

std::vector<std::string> pack_volumes(const host::Files& files, std::string_view base,
                                      const std::vector<std::string>& sources, std::uint32_t volume_size,
                                      const Progress& progress) {
    if (sources.empty()) return {};
    // Before any file is read.
    require_room(volume_size);

    VolumePacker packer(files);
    for (const std::string& source : sources) packer.add(source);
    return packer.finish(base, volume_size, progress);
}

}  // namespace virmo::archive
