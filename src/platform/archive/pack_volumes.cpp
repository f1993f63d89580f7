#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>

#include "platform/archive/cabinet.h"
#include "platform/archive/volumes.h"
#include "platform/host/machine_facts.h"
#include "platform/host/unique_name.h"

namespace virmo::archive {
namespace {

using cabinet::Member;
using cabinet::Volume;

// zlib's default level. With the history of its folder behind each block it packs as small as gzip, and as
// every processor takes a share of the blocks, it packs faster.
constexpr int compression_level = 6;
/// What one thread compresses at a time.
constexpr std::size_t batch_size = 8 * cabinet::block_size;
/// Compressed blocks that may wait in memory to be written, those of the volume being put together among
/// them, and threads that compress: together they hold the packer's memory to a few tens of megabytes,
/// whatever the files' size.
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

struct Source;

/// One stretch of a member: what a thread reads and compresses at a time.
struct Batch {
    enum class State { ready, begun, done };

    const Source* source = nullptr;
    std::uint64_t offset = 0;
    std::size_t size = 0;

    State state = State::ready;
    std::string packed;
    /// Where `packed` waits on the disk instead, and how long it is.
    std::optional<std::pair<std::uint64_t, std::size_t>> spilled;
    std::vector<Block> blocks;
    std::exception_ptr failure;
};

/// A file of the set, and what is known of its bytes.
struct Source {
    std::string name;
    std::string native;
    Member member;
    bool complete = false;
    /// While it grows, the bytes from `final_from` to `final_to` are final.
    std::optional<std::uint64_t> final_from;
    std::uint64_t final_to = 0;
    /// While it grows, batches are cut from `early` on; `next` is the next of them.
    std::size_t early = 0;
    std::size_t next = 0;
    /// By their place in the file, empty until cut; the writer takes each.
    std::vector<std::unique_ptr<Batch>> batches;
};

/// Where compressed batches wait on the disk while more wait than memory may hold. The file loses its name as
/// soon as it is made, so that nothing of it is left when the process ends. A process killed in between
/// leaves it hidden in the directory, until its owner empties that (a backup does so as it begins).
class Spill : Pinned {
public:
    Spill(const host::Files& files, std::string_view directory)
        : system_(files.system()), directory_(files.native(directory)), name_(files.full(directory)) {}
    ~Spill() {
        if (!unnamed_) attempt([this] { system_.remove(path_); });
    }

    /// Gives where the bytes lie.
    std::uint64_t put(std::string_view bytes) {
        const std::scoped_lock lock(mutex_);
        if (!file_) open();
        const std::uint64_t at = end_;
        file_->write(at, bytes);
        end_ += bytes.size();
        return at;
    }

    std::string get(std::uint64_t at, std::size_t size) {
        const std::scoped_lock lock(mutex_);
        return file_->read(at, size);
    }

private:
    void open() {
        // Hidden, and named as what a killed program writes aside, should it keep its name.
        path_ = directory_ + "/." + host::unique_name();
        file_ = system_.open(path_, host::Access::create_new, name_);
        unnamed_ = attempt([this] { system_.remove(path_); });
    }

    host::FileSystem& system_;
    std::string directory_;
    std::string name_;
    std::mutex mutex_;
    std::string path_;
    std::unique_ptr<host::File> file_;
    std::uint64_t end_ = 0;
    bool unnamed_ = true;
};

}  // namespace

/// Threads, each with its deflate stream, that compress the batches of the members as their bytes become
/// final. The writer takes the batches in their order in the set, each member's from its first.
///
/// 1. A batch is cut once its bytes and the history before it are final: while its member grows, the whole
///    batches whose history lies among the bytes said to be final; the rest, its first among them, once it is
///    complete.
/// 2. The batch that the writer waits for may always begin, before any other.
/// 3. Compressed batches wait in memory while that holds less than the allowance, and beyond it in the spill
///    file. Without one, or once it could not be written, no further batch begins while the memory is full,
///    except by rule 2.
class VolumePacker::Compression : Pinned {
public:
    Compression(const host::Files& files, std::string_view spill_directory, unsigned makers)
        : system_(files.system()) {
        if (!spill_directory.empty()) spill_.emplace(files, spill_directory);
        spilling_ = spill_.has_value();
        // The threads that make the files keep a processor each, as does the one that writes the set once
        // they are made: the others wait for them.
        const unsigned usable = host::usable_processors();
        all_threads_ = std::min(std::max(usable, 2U) - 1, most_threads);
        const unsigned count = std::min(std::max(usable, makers + 1) - makers, all_threads_);
        // Room for all of them, so that starting the rest later can fail only for want of a thread.
        threads_.reserve(all_threads_);
        try {
            for (unsigned thread = 0; thread < count; ++thread) threads_.emplace_back([this] { work(); });
        } catch (...) {
            stop();
            throw;
        }
    }
    ~Compression() { stop(); }

    /// Once the files are made, their makers' processors compress too.
    void use_all_processors() {
        try {
            while (threads_.size() < all_threads_) threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // Fewer threads do the same, only slower.
        }
    }

    std::size_t add(std::string name, std::string native) {
        const std::scoped_lock lock(mutex_);
        Source& source = sources_.emplace_back();
        source.name = std::move(name);
        source.native = std::move(native);
        source.member.name = host::path::name(source.name);
        return sources_.size() - 1;
    }

    void grow(std::size_t index, std::uint64_t from, std::uint64_t to) {
        const std::scoped_lock lock(mutex_);
        Source& source = sources_.at(index);
        if (source.complete || to < from || (source.final_from && from != source.final_to))
            fail(Errc::invalid_argument, "{} cannot grow from {} to {}", source.name, from, to);
        if (to > cabinet::largest_file)
            fail(Errc::unsupported, "{} is too large for an archive volume", source.name);
        if (!source.final_from) {
            source.final_from = from;
            // The first batch whose history begins there or later.
            source.early = source.next = (from + cabinet::block_size + batch_size - 1) / batch_size;
        }
        source.final_to = to;
        for (; (source.next + 1) * batch_size <= to; ++source.next) cut_batch(source, source.next);
        wake_for_ready();
    }

    void complete(std::size_t index, const host::FileStatus& status) {
        const std::scoped_lock lock(mutex_);
        Source& source = sources_.at(index);
        if (source.complete || status.size < source.final_to)
            fail(Errc::invalid_argument, "{} cannot be completed at {} bytes", source.name, status.size);
        source.complete = true;
        source.member.size = static_cast<std::uint32_t>(status.size);
        source.member.modified = status.modified;
        const std::size_t count = (status.size + batch_size - 1) / batch_size;
        for (std::size_t batch = 0; batch < std::min(source.early, count); ++batch) cut_batch(source, batch);
        for (std::size_t batch = std::max(source.next, source.early); batch < count; ++batch)
            cut_batch(source, batch);
        wake_for_ready();
    }

    /// The member and the count of its batches; it must be complete.
    std::pair<Member, std::size_t> layout(std::size_t index) const {
        const std::scoped_lock lock(mutex_);
        const Source& source = sources_.at(index);
        if (!source.complete) fail(Errc::invalid_argument, "{} is still being written", source.name);
        return {source.member, source.batches.size()};
    }

    /// What the writer holds of the waiting bytes.
    void hold(std::size_t bytes) {
        const std::scoped_lock lock(mutex_);
        held_bytes_ = bytes;
        if (!spilling_) wake_one();
    }

    /// Waits for that batch of a complete member. Its failure, when compressing it failed, is thrown.
    Batch take(std::size_t index, std::size_t number) {
        std::unique_lock lock(mutex_);
        std::unique_ptr<Batch>& slot = sources_[index].batches.at(number);
        Batch& batch = *slot;
        awaited_ = &batch;
        if (batch.state == Batch::State::ready) wake_one();
        is_done_.wait(lock, [&] { return batch.state == Batch::State::done; });
        awaited_ = nullptr;
        Batch taken = std::move(batch);
        slot.reset();
        waiting_bytes_ -= taken.packed.size();
        if (!spilling_) wake_one();
        lock.unlock();
        if (taken.failure) std::rethrow_exception(taken.failure);
        if (taken.spilled) taken.packed = spill_->get(taken.spilled->first, taken.spilled->second);
        return taken;
    }

private:
    void cut_batch(Source& source, std::size_t number) {
        if (source.batches.size() <= number) source.batches.resize(number + 1);
        const std::uint64_t offset = number * batch_size;
        const std::uint64_t end = source.complete ? source.member.size : source.final_to;
        source.batches[number] = std::make_unique<Batch>(
            Batch{.source = &source,
                  .offset = offset,
                  .size = static_cast<std::size_t>(std::min<std::uint64_t>(batch_size, end - offset))});
        ready_.push_back(source.batches[number].get());
        ready_bytes_ += source.batches[number]->size;
    }

    bool has_room() const { return spilling_ || waiting_bytes_ + held_bytes_ < most_waiting_bytes; }

    /// Signals cost the thread that makes the copies dearly when many threads wait on the same condition, so
    /// each wakes one thread, and only when one is idle: the thread that takes a batch wakes the next.
    void wake_one() {
        if (idle_ > 0) may_begin_.notify_one();
    }

    /// The batches of small files are small too: the thread that makes the files wakes one that compresses
    /// only once a batch's worth is ready, and not for each.
    void wake_for_ready() {
        if (ready_bytes_ >= batch_size) wake_one();
    }

    /// The batch that may begin now, taken from those ready.
    Batch* next_ready() {
        Batch* next = nullptr;
        if (awaited_ != nullptr && awaited_->state == Batch::State::ready) {
            std::erase(ready_, awaited_);
            next = awaited_;
        } else if (!ready_.empty() && has_room()) {
            next = ready_.front();
            ready_.pop_front();
        }
        if (next != nullptr) ready_bytes_ -= next->size;
        return next;
    }

    void work() {
        // Made with the first batch, so that a failure to make it is that batch's.
        std::optional<Deflater> deflater;
        std::unique_lock lock(mutex_);
        for (;;) {
            Batch* next = nullptr;
            ++idle_;
            may_begin_.wait(lock, [&] { return stopping_ || (next = next_ready()) != nullptr; });
            --idle_;
            if (stopping_) return;
            Batch& batch = *next;
            batch.state = Batch::State::begun;
            if (!ready_.empty()) wake_one();
            lock.unlock();
            compress(batch, deflater);
            lock.lock();
            const bool spills = spilling_ && !batch.failure && &batch != awaited_ &&
                                waiting_bytes_ + held_bytes_ + batch.packed.size() > most_waiting_bytes;
            if (spills) {
                lock.unlock();
                const bool put = put_aside(batch);
                lock.lock();
                // The disk may be full: the batch stays in memory, and so will those after it.
                if (!put) spilling_ = false;
            }
            if (!batch.spilled) waiting_bytes_ += batch.packed.size();
            batch.state = Batch::State::done;
            if (&batch == awaited_) is_done_.notify_one();
        }
    }

    /// Reads the batch and its history from a file opened for it alone, and compresses it.
    void compress(Batch& batch, std::optional<Deflater>& deflater) {
        try {
            if (!deflater) deflater.emplace();
            const std::size_t history = std::min<std::uint64_t>(batch.offset, cabinet::block_size);
            std::string& plain = deflater->plain();
            plain.resize(history + batch.size);
            system_.open(batch.source->native, host::Access::read, batch.source->name)
                ->read(batch.offset - history, plain);
            deflater->compress(plain, history, batch.packed, batch.blocks);
        } catch (...) {
            batch.failure = std::current_exception();
            batch.packed.clear();
        }
    }

    /// False, and the batch is left as it is, when the spill file cannot take it.
    bool put_aside(Batch& batch) {
        try {
            batch.spilled.emplace(spill_->put(batch.packed), batch.packed.size());
            std::string().swap(batch.packed);
        } catch (const Error&) {
            return false;
        } catch (...) {
            batch.failure = std::current_exception();
            batch.packed.clear();
        }
        return true;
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

    host::FileSystem& system_;
    mutable std::mutex mutex_;
    std::condition_variable may_begin_;
    std::condition_variable is_done_;
    /// A deque keeps its elements in place while others are added behind them.
    std::deque<Source> sources_;
    /// Cut and not begun, mostly in their order.
    std::deque<Batch*> ready_;
    Batch* awaited_ = nullptr;
    unsigned idle_ = 0;
    /// Of the batches in `ready_`.
    std::size_t ready_bytes_ = 0;
    std::size_t waiting_bytes_ = 0;
    std::size_t held_bytes_ = 0;
    std::optional<Spill> spill_;
    bool spilling_ = false;
    bool stopping_ = false;
    unsigned all_threads_ = 1;
    std::vector<std::thread> threads_;
};

namespace {

void require_room(std::uint32_t volume_size) {
    if (volume_size < smallest_volume)
        fail(Errc::invalid_argument, "A volume of {} bytes is too small", volume_size);
}

void require_packable(const host::FileStatus& status, std::string_view full_source) {
    if (status.size > cabinet::largest_file)
        fail(Errc::unsupported, "{} is too large for an archive volume", full_source);
}

host::FileStatus status_of(const host::Files& files, const std::string& source) {
    const std::optional<host::FileStatus> status = files.status(source);
    if (!status) fail(Errc::file_not_found, "Cannot pack {}: there is no such file", files.full(source));
    require_packable(*status, files.full(source));
    return *status;
}

}  // namespace

VolumePacker::VolumePacker(const host::Files& files, std::string_view spill_directory, unsigned makers)
    : files_(files), compression_(std::make_unique<Compression>(files, spill_directory, makers)) {}

VolumePacker::~VolumePacker() = default;

host::FileStatus VolumePacker::add(const std::string& source) {
    const host::FileStatus status = status_of(files_, source);
    compression_->complete(add_growing(source), status);
    return status;
}

std::size_t VolumePacker::add_growing(const std::string& source) {
    const std::size_t file = compression_->add(files_.full(source), files_.native(source));
    sources_.push_back(source);
    return file;
}

std::size_t VolumePacker::add_growing(const std::string& source, std::string native_source) {
    const std::size_t file = compression_->add(source, std::move(native_source));
    sources_.push_back(source);
    return file;
}

void VolumePacker::grown(std::size_t file, std::uint64_t from, std::uint64_t to) {
    compression_->grow(file, from, to);
}

host::FileStatus VolumePacker::complete(std::size_t file) {
    const host::FileStatus status = status_of(files_, sources_.at(file));
    compression_->complete(file, status);
    return status;
}

void VolumePacker::complete(std::size_t file, const host::FileStatus& status) {
    require_packable(status, sources_.at(file));
    compression_->complete(file, status);
}

std::vector<std::string> VolumePacker::finish(std::string_view base, std::uint32_t volume_size,
                                              const Progress& progress) {
    if (sources_.empty()) return {};
    require_room(volume_size);
    compression_->use_all_processors();

    std::vector<std::pair<Member, std::size_t>> layout;
    std::uint64_t total = 0;
    for (std::size_t file = 0; file < sources_.size(); ++file) {
        total += layout.emplace_back(compression_->layout(file)).first.size;
    }
    SetWriter writer(files_, base, volume_size);
    std::uint64_t done = 0;
    for (std::size_t file = 0; file < layout.size(); ++file) {
        const auto& [member, batches] = layout[file];
        writer.begin(member);
        for (std::size_t number = 0; number < batches; ++number) {
            const Batch batch = compression_->take(file, number);
            std::string_view packed = batch.packed;
            for (const Block& block : batch.blocks) {
                writer.add(packed.substr(0, block.packed_size), block.plain_size);
                packed.remove_prefix(block.packed_size);
                done += block.plain_size;
            }
            compression_->hold(writer.unwritten());
            if (progress) progress(done, total);
        }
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
