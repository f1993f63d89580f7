#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/date.h"
#include "platform/base/guards.h"

namespace virmo::host {

enum class LockMode { shared, exclusive };

struct ByteRange {
    std::uint64_t offset = 0;
    std::uint64_t length = 1;
};

/// Equal for one file or directory, however it is spelled or linked.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t node = 0;

    friend auto operator<=>(const FileId&, const FileId&) = default;
};

struct FileStatus {
    bool is_directory = false;
    bool read_only = false;
    std::uint64_t size = 0;
    DateTime modified;
    FileId id;
    unsigned permissions = 0;
};

/// An open file. Every failure is an `Error` that names it.
///
/// Locks are advisory and belong to this one opening: a second opening conflicts with them also inside the
/// same process, and they end when the object or its process does.
class File : Pinned {
public:
    explicit File(std::string name) : name_(std::move(name)) {}
    virtual ~File() = default;

    /// What error texts call the file.
    const std::string& name() const { return name_; }

    virtual FileId id() { return {}; }
    /// What it is now. A file that is nobody else's tells only its size.
    virtual FileStatus status() { return {.size = size()}; }

    /// Fills `out` and gives the count of bytes read, which is smaller only at the end of the file.
    virtual std::size_t read_some(std::uint64_t offset, std::span<char> out) = 0;
    /// Writes all of the bytes; after a failure any part of them may have been written.
    virtual void write(std::uint64_t offset, std::string_view bytes) = 0;
    /// The same, and leaves `bytes` empty: a file that keeps bytes to write them later takes their memory,
    /// and leaves other memory in its place.
    virtual void write_taking(std::uint64_t offset, std::string& bytes) {
        write(offset, bytes);
        bytes.clear();
    }
    virtual std::uint64_t size() = 0;
    virtual void truncate(std::uint64_t size) = 0;
    /// Returns once everything written is on the disk.
    virtual void sync() = 0;
    /// Lets the disk begin with what was written, so that a later `sync` has less to wait for.
    virtual void start_sync() {}
    /// Lets the disk begin with what was written and nothing more, for a caller that syncs the file soon.
    virtual void start_write_back() {}
    /// Runs `then` with the file once everything written through it so far is in it: at once, unless the
    /// file is written on another thread, and then on that one.
    // Given by value: a file written later keeps it.
    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    virtual void once_written(std::function<void(File&)> then) { then(*this); }

    /// False when another opening holds a conflicting lock. Never waits.
    virtual bool try_lock(ByteRange, LockMode) { return true; }
    virtual void unlock(ByteRange) {}
    virtual bool locked_elsewhere(ByteRange) { return false; }

    /// Exactly the bytes asked for; a file that ends before them is a `damaged_file` error.
    void read(std::uint64_t offset, std::span<char> out);
    std::string read(std::uint64_t offset, std::size_t count);
    std::string read_all() { return read(0, size()); }

private:
    std::string name_;
};

/// A file that lives in memory and is nobody else's.
class MemoryFile final : public File {
public:
    explicit MemoryFile(std::string name, std::string content = {})
        : File(std::move(name)), content_(std::move(content)) {}

    std::size_t read_some(std::uint64_t offset, std::span<char> out) override;
    void write(std::uint64_t offset, std::string_view bytes) override;
    std::uint64_t size() override { return content_.size(); }
    void truncate(std::uint64_t size) override { content_.resize(size); }
    void sync() override {}

private:
    std::string content_;
};

/// Copies the whole of one file to the start of another, in pieces.
void copy_content(File& from, File& to);

}  // namespace virmo::host
