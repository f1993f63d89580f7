#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/host/file.h"

namespace virmo::db {

/// A file whose writes can be held back and then stored or dropped. Reading it shows them.
///
/// While staging, a write is an *addition* when it lies behind the live bytes, where nobody looks: it may go
/// to the disk at any time, so there is no limit to additions. Otherwise it is an *overwrite* and waits in
/// memory. Two overwrites either cover the same bytes or do not touch.
///
/// The first bytes of a file just made may be held back: they reach it in the same write as the first
/// additions that are stored, or once someone takes the file as everyone else sees it.
class StagedFile final : public host::File {
public:
    using RunVisitor = std::function<void(std::uint64_t offset, std::string_view bytes)>;
    /// Told of the bytes from `from` to `to`, which are in the file and stay as they are.
    using FinalBytes = std::function<void(std::uint64_t from, std::uint64_t to)>;
    /// Memory for additions that files written one after another pass on, so that they allocate it once.
    using Spares = std::vector<std::string>;

    explicit StagedFile(std::unique_ptr<host::File> stored)
        : File(stored->name()), stored_(std::move(stored)) {}

    /// The file as everyone else sees it, with what is held back.
    host::File& stored() {
        if (!held_.empty()) store_held_back();
        return *stored_;
    }

    /// For a file that is still empty: `content` is what it holds from now on, until more is written.
    void hold_back(std::string content) { held_ = std::move(content); }
    /// Stores what is held back, unless it is stored already.
    void store_held_back();

    void begin(std::uint64_t live_size);
    bool has_additions() const { return staging_ && tail_offset_ + tail_.size() > live_size_; }
    const std::map<std::uint64_t, std::string>& overwrites() const { return overwrites_; }
    /// The overwrites, with neighbours joined.
    void for_each_run(const RunVisitor& visit) const;

    /// From now on the additions are told as they reach the file, each run where the one before ended, and
    /// any write that would change bytes told of is an `Error`. Bytes held back are not additions.
    void report_final_bytes(FinalBytes told);

    void store_additions();
    void store_overwrites();
    /// Stops staging and forgets what was not stored.
    void end();
    /// From now on the file takes the memory for its additions from `spares` when it begins, and leaves it
    /// there when it ends. They must outlive its staging.
    void draw_memory_from(Spares& spares) { spares_ = &spares; }
    /// For a file that nobody syncs: what it stores is left to reach the disk when the system sees fit, and
    /// is not handed on to the disk at once, which only a later sync gains by.
    void forgo_syncs() { starts_syncs_ = false; }

    std::size_t read_some(std::uint64_t offset, std::span<char> out) override;
    void write(std::uint64_t offset, std::string_view bytes) override;
    std::uint64_t size() override;
    void truncate(std::uint64_t size) override;
    /// Costs nothing when nothing was stored since the last time.
    void sync() override;
    /// Once what was written to the file itself is in it: bytes held back or staged are not.
    void once_written(std::function<void(host::File&)> then) override {
        stored_->once_written(std::move(then));
    }

private:
    void keep_final(std::uint64_t offset, std::uint64_t end) const;
    /// Stores the additions of a whole write, and lets the disk begin with them.
    void store_written();

    std::unique_ptr<host::File> stored_;
    /// The content of a new file that is not stored yet.
    std::string held_;
    bool staging_ = false;
    bool unsynced_ = false;
    bool starts_syncs_ = true;
    std::uint64_t live_size_ = 0;
    std::map<std::uint64_t, std::string> overwrites_;
    /// The additions that are still in memory, and where they begin.
    std::string tail_;
    std::uint64_t tail_offset_ = 0;
    FinalBytes told_;
    /// What was told of, from where the first additions were stored.
    std::optional<std::uint64_t> final_from_;
    std::uint64_t final_to_ = 0;
    Spares* spares_ = nullptr;
};

}  // namespace virmo::db
