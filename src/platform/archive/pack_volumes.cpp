#include <libdeflate.h>

#include <algorithm>
#include <deque>
#include <future>
#include <random>

#include "platform/archive/cabinet.h"
#include "platform/archive/volumes.h"

namespace virmo::archive {
namespace {

using cabinet::Member;
using cabinet::Volume;

// A light level: it still packs smaller than gzip's default, in a fraction of the time.
constexpr int compression_level = 3;
/// What one thread compresses at a time.
constexpr std::size_t batch_size = 16 * cabinet::block_size;
/// Holds the header with the longest names and still some data.
constexpr std::uint32_t smallest_volume = 1024;

struct Block {
    std::string packed;
    std::size_t plain_size = 0;
};

/// No block refers to an earlier one, which is what lets them be compressed side by side.
std::vector<Block> compress(std::string_view plain) {
    const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(compression_level), libdeflate_free_compressor);
    if (!compressor) throw std::bad_alloc();

    std::string room(libdeflate_deflate_compress_bound(compressor.get(), cabinet::block_size), '\0');
    std::vector<Block> blocks;
    for (std::size_t at = 0; at < plain.size(); at += cabinet::block_size) {
        const std::string_view piece = plain.substr(at, cabinet::block_size);
        const std::size_t size = libdeflate_deflate_compress(compressor.get(), piece.data(), piece.size(),
                                                             room.data(), room.size());
        blocks.push_back({std::string("CK").append(room, 0, size), piece.size()});
    }
    return blocks;
}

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

    void add(const Block& block) {
        std::string_view rest = block.packed;
        while (room() < cabinet::block_header_size + rest.size() + smallest_block) {
            const std::size_t part = std::min(room() - cabinet::block_header_size, rest.size() - 1);
            volume_.add_block(rest.substr(0, part), 0);
            rest.remove_prefix(part);
            next_volume();
            volume_.open(member_, true);
        }
        volume_.add_block(rest, block.plain_size);
    }

    std::vector<std::string> finish() {
        write_volume(true);
        unsynced_->sync();
        files_.sync_directory(host::path::directory(base_));
        finished_ = true;
        return written_;
    }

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

/// Keeps every processor compressing, and hands the blocks to the writer in their order.
class Pipeline : Pinned {
public:
    Pipeline(SetWriter& writer, std::uint64_t total, const Progress& progress)
        : writer_(writer), total_(total), progress_(progress) {}

    void add(const Member& member, host::File& source) {
        std::uint64_t at = 0;
        do {
            if (batches_.size() >= depth_) write_oldest();
            std::string plain = source.read(at, std::min<std::uint64_t>(batch_size, member.size - at));
            batches_.push_back({at == 0 ? std::optional(member) : std::nullopt,
                                std::async(std::launch::async, compress, std::move(plain))});
            at += batch_size;
        } while (at < member.size);
    }

    void drain() {
        while (!batches_.empty()) write_oldest();
    }

private:
    struct Batch {
        std::optional<Member> begins;
        std::future<std::vector<Block>> blocks;
    };

    void write_oldest() {
        Batch& batch = batches_.front();
        if (batch.begins) writer_.begin(*batch.begins);
        for (const Block& block : batch.blocks.get()) {
            writer_.add(block);
            done_ += block.plain_size;
        }
        batches_.pop_front();
        if (progress_) progress_(std::min(done_, total_), total_);
    }

    SetWriter& writer_;
    std::uint64_t total_;
    const Progress& progress_;
    std::uint64_t done_ = 0;
    std::size_t depth_ = std::clamp(2 * std::thread::hardware_concurrency(), 2U, 24U);
    std::deque<Batch> batches_;
};

host::FileStatus status_of(const host::Files& files, const std::string& source) {
    const std::optional<host::FileStatus> status = files.status(source);
    if (!status) fail(Errc::file_not_found, "Cannot pack {}: there is no such file", files.full(source));
    if (status->size > cabinet::largest_file)
        fail(Errc::unsupported, "{} is too large for an archive volume", files.full(source));
    return *status;
}

}  // namespace

std::vector<std::string> pack_volumes(const host::Files& files, std::string_view base,
                                      const std::vector<std::string>& sources, std::uint32_t volume_size,
                                      const Progress& progress) {
    if (sources.empty()) return {};
    if (volume_size < smallest_volume)
        fail(Errc::invalid_argument, "A volume of {} bytes is too small", volume_size);

    std::uint64_t total = 0;
    for (const std::string& source : sources) total += status_of(files, source).size;

    SetWriter writer(files, base, volume_size);
    Pipeline pipeline(writer, total, progress);
    for (const std::string& source : sources) {
        const host::FileStatus status = status_of(files, source);
        pipeline.add({host::path::name(source), static_cast<std::uint32_t>(status.size), status.modified},
                     *files.open(source));
    }
    pipeline.drain();
    return writer.finish();
}

}  // namespace virmo::archive
