#include "platform/db/staged_file.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace virmo::db {
namespace {

constexpr std::size_t write_size = 1 << 20;

/// Copies into `out`, which stands for the bytes at `offset`, its share of the bytes at `source_offset`.
void patch(std::uint64_t offset, std::span<char> out, std::uint64_t source_offset, std::string_view source) {
    const std::uint64_t from = std::max(offset, source_offset);
    const std::uint64_t to = std::min(offset + out.size(), source_offset + source.size());
    if (from < to) source.copy(&out[from - offset], to - from, from - source_offset);
}

}  // namespace

void StagedFile::begin(std::uint64_t live_size) {
    staging_ = true;
    live_size_ = tail_offset_ = live_size;
    if (spares_ && !spares_->empty()) {
        tail_ = std::move(spares_->back());
        spares_->pop_back();
    }
    // Nobody sees the bytes held back, so they are staged as additions and reach the file with the rest.
    if (!held_.empty()) {
        tail_offset_ = 0;
        tail_.assign(held_, 0, live_size);
    }
}

void StagedFile::end() {
    staging_ = false;
    overwrites_.clear();
    tail_.clear();
    if (spares_) {
        spares_->push_back(std::exchange(tail_, {}));
    } else if (tail_.capacity() > write_size / 16) {
        tail_.shrink_to_fit();
    }
}

std::size_t StagedFile::read_some(std::uint64_t offset, std::span<char> out) {
    if (!staging_ && held_.empty()) return stored_->read_some(offset, out);
    if (!staging_) return offset >= held_.size() ? 0 : held_.copy(out.data(), out.size(), offset);
    if (offset >= size()) return 0;

    out = out.first(std::min(out.size(), size() - offset));
    if (offset < tail_offset_) stored_->read(offset, out.first(std::min(out.size(), tail_offset_ - offset)));
    patch(offset, out, tail_offset_, tail_);

    auto each = overwrites_.upper_bound(offset);
    if (each != overwrites_.begin()) --each;
    for (; each != overwrites_.end() && each->first < offset + out.size(); ++each) {
        patch(offset, out, each->first, each->second);
    }
    return out.size();
}

void StagedFile::write(std::uint64_t offset, std::string_view bytes) {
    keep_final(offset, offset + bytes.size());
    if (!staging_) {
        store_held_back();
        unsynced_ = true;
        return stored_->write(offset, bytes);
    }
    const auto take_up_to = [&](std::uint64_t end) {
        const std::string_view piece = bytes.substr(0, end - offset);
        bytes.remove_prefix(piece.size());
        offset += piece.size();
        return piece;
    };
    // Before the bytes held back are stored, none is live.
    const std::uint64_t live_end = std::min(live_size_, tail_offset_);
    if (const std::uint64_t start = offset; start < live_end) overwrites_[start] = take_up_to(live_end);
    if (bytes.empty()) return;
    if (const std::uint64_t start = offset; start < tail_offset_)
        stored_->write(start, take_up_to(tail_offset_));
    if (bytes.empty()) return;

    std::size_t start = offset - tail_offset_;
    if (tail_.size() < start) tail_.resize(start);
    // Additions beyond one write go in writes of that size, many rows at once too: the room kept for the
    // bytes that wait is not outgrown.
    while (start == tail_.size() && start + bytes.size() > write_size) {
        tail_.append(take_up_to(tail_offset_ + write_size));
        store_written();
        start = offset - tail_offset_;
    }
    tail_.replace(start, bytes.size(), bytes);
    if (tail_.size() >= write_size) store_written();
}

void StagedFile::store_written() {
    store_additions();
    if (starts_syncs_) stored_->start_sync();
}

std::uint64_t StagedFile::size() {
    if (staging_) return tail_offset_ + tail_.size();
    return held_.empty() ? stored_->size() : held_.size();
}

void StagedFile::truncate(std::uint64_t size) {
    keep_final(size, std::numeric_limits<std::uint64_t>::max());
    stored().truncate(size);
}

void StagedFile::for_each_run(const RunVisitor& visit) const {
    std::string run;
    std::uint64_t start = 0;
    for (const auto& [offset, bytes] : overwrites_) {
        if (!run.empty() && (offset != start + run.size() || run.size() >= write_size)) {
            visit(start, run);
            run.clear();
        }
        if (run.empty()) start = offset;
        run += bytes;
    }
    if (!run.empty()) visit(start, run);
}

void StagedFile::report_final_bytes(FinalBytes told) {
    told_ = std::move(told);
}

void StagedFile::store_additions() {
    if (tail_.empty()) return;
    if (told_ && final_from_ && tail_offset_ != final_to_)
        fail(Errc::write_failed, "{} cannot store bytes at {}: its final bytes end at {}", name(),
             tail_offset_, final_to_);
    const std::uint64_t from = tail_offset_;
    const std::uint64_t to = from + tail_.size();
    // What was held back beyond the live bytes (the end mark of a table) stays the file's.
    if (held_.size() > tail_.size()) tail_.append(held_, tail_.size());
    unsynced_ = true;
    const std::uint64_t stored = tail_.size();
    stored_->write_taking(from, tail_);
    // A file that filled one write most likely fills the next: the memory given back in place of its bytes
    // is made room enough, once, rather than grown as rows come.
    if (stored >= write_size) tail_.reserve(write_size + write_size / 16);
    held_ = std::string();
    tail_offset_ += stored;
    // The live bytes of a new file were staged only because it was new: they may still change.
    const std::uint64_t told_from = std::max(from, live_size_);
    if (!told_ || told_from >= to) return;
    if (!final_from_) final_from_ = told_from;
    final_to_ = to;
    stored_->once_written([told = told_, told_from, to](host::File& /*written*/) { told(told_from, to); });
}

void StagedFile::store_held_back() {
    if (held_.empty()) return;
    unsynced_ = true;
    stored_->write(0, held_);
    held_ = std::string();
}

/// Whoever was told of the bytes may have taken them already: changing them would hand on wrong ones.
void StagedFile::keep_final(std::uint64_t offset, std::uint64_t end) const {
    if (final_from_ && offset < final_to_ && end > *final_from_)
        fail(Errc::write_failed, "A write to {} at {} would change bytes that were told to be final", name(),
             offset);
}

void StagedFile::store_overwrites() {
    for_each_run([this](std::uint64_t offset, std::string_view bytes) {
        unsynced_ = true;
        stored_->write(offset, bytes);
    });
}

void StagedFile::sync() {
    store_held_back();
    if (unsynced_) stored_->sync();
    unsynced_ = false;
}

}  // namespace virmo::db
