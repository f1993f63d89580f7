/*
 * Reads and appends memos, which start on block boundaries of a file whose first four bytes name
 * the next free block. `read` turns a block number into an offset and gets the first bytes from
 * `bytes_at`, which serves them from its read-ahead where it may; what lies beyond them is read
 * directly. `append` puts a memo behind the end of the file and then renews the number of the free
 * block.
 */
#include "platform/db/memo_file.h"

#include <array>
#include <limits>

#include "platform/base/bytes.h"

namespace virmo::db {
namespace {

constexpr std::uint64_t header_size = 512;
constexpr std::uint16_t usual_block_size = 64;
constexpr std::size_t memo_head_size = 8;
constexpr char end_mark = '\x1A';
constexpr std::size_t smallest_read = 512, largest_read = 1 << 16;

}  // namespace

// `file_` has to be declared before `block_size_`, whose initializer already reads bytes 6 and 7
// through it.
MemoFile::MemoFile(std::unique_ptr<host::File> file, Layout layout)
    : file_(std::move(file)),
      layout_(layout),
      block_size_(layout == Layout::terminated ? 512 : load_be<std::uint16_t>(file_.read(6, 2).data())) {
    if (block_size_ == 0) damaged(0);
}

MemoFile::MemoFile(std::unique_ptr<host::File> file)
    : file_(std::move(file)), layout_(Layout::counted), block_size_(usual_block_size) {
    std::string header(header_size, '\0');
    // 512 / 64 = 8 is the first free block, the same that `append` works out for a file no longer
    // than its header.
    store_be<std::uint32_t>(header.data(), header_size / usual_block_size);
    store_be<std::uint16_t>(&header[6], usual_block_size);
    file_.hold_back(std::move(header));
}

void MemoFile::damaged(std::uint32_t block) const {
    fail(Errc::damaged_memo, "{} is damaged at block {}", file_.name(), block);
}

std::string_view MemoFile::read(std::uint32_t block, std::string& buffer) {
    const std::uint64_t offset = block * block_size_;
    // A block inside the header can hold no memo, so it counts as damage, like one past the end.
    const std::string_view start = offset < header_size ? "" : bytes_at(offset);
    if (start.empty()) damaged(block);
    if (layout_ == Layout::terminated) return buffer = read_terminated(offset);

    if (start.size() < memo_head_size) damaged(block);
    const std::size_t length = load_be<std::uint32_t>(&start[4]);
    if (length <= start.size() - memo_head_size) return buffer.assign(start.substr(memo_head_size, length));
    // The length is held against the file before the buffer grows, or a damaged one could ask for
    // up to 4 GB.
    if (offset + memo_head_size + length > file_.size()) damaged(block);
    buffer.resize(length);
    file_.read(offset + memo_head_size, buffer);
    return buffer;
}

std::string_view MemoFile::bytes_at(std::uint64_t offset) {
    // A memo read again, or one before it, is read afresh: another program may have rewritten it since.
    const bool onwards = offset > last_offset_;
    last_offset_ = offset;
    const std::uint64_t ahead_end = ahead_offset_ + ahead_.size();
    if (onwards && offset >= ahead_offset_ && offset + memo_head_size <= ahead_end)
        return std::string_view(ahead_).substr(offset - ahead_offset_);

    // Most memos are short enough to come with their head in the first read.
    const bool straight_on = offset >= ahead_end && offset - ahead_end < ahead_size_;
    ahead_size_ = straight_on ? std::min(2 * ahead_size_, largest_read) : smallest_read;
    ahead_.resize(ahead_size_);
    ahead_.resize(file_.stored().read_some(offset, ahead_));
    ahead_offset_ = offset;
    if (ahead_.size() >= memo_head_size) return ahead_;

    // The memo may belong to the write under way, which `file_` shows too. It gets a buffer of its
    // own, so that `ahead_` holds stored bytes only.
    unstored_.resize(smallest_read);
    unstored_.resize(file_.read_some(offset, unstored_));
    return unstored_;
}

void MemoFile::forget_read_ahead() {
    ahead_.clear();
    ahead_offset_ = last_offset_ = 0;
    ahead_size_ = 0;
}

std::string MemoFile::read_terminated(std::uint64_t offset) {
    std::string content;
    std::array<char, 512> piece;
    while (const std::size_t got = file_.read_some(offset + content.size(), piece)) {
        const std::string_view bytes(piece.data(), got);
        content += bytes.substr(0, bytes.find(end_mark));
        if (bytes.find(end_mark) != std::string_view::npos) break;
    }
    return content;
}

std::uint32_t MemoFile::append(std::string_view content, bool is_object) {
    std::string& memo = appended_;
    memo.clear();
    if (layout_ == Layout::counted) {
        append_be<std::uint32_t>(memo, is_object ? 2 : 1);
        append_be<std::uint32_t>(memo, static_cast<std::uint32_t>(content.size()));
        memo += content;
    } else if (content.find(end_mark) == std::string_view::npos) {
        memo.append(content).append(2, end_mark);
    } else {
        fail(Errc::text_does_not_fit, "{} cannot hold an end-of-file character", file_.name());
    }

    // The end of the file, not the header, says where the free space begins: a writer that died may have
    // added memos without counting them.
    const auto blocks = [this](std::uint64_t bytes) { return (bytes + block_size_ - 1) / block_size_; };
    // With blocks of 64, a file of 1000 bytes gives block 16, at offset 1024. A counted memo of
    // 100 bytes takes 108 with its head, so 2 blocks, and the next free one is 18.
    const std::uint64_t block = blocks(std::max(file_.size(), header_size));
    const std::uint64_t next_free = block + blocks(memo.size());
    // This also stops content whose length was cut to 32 bits above, before anything is written.
    if (std::max(next_free, memo.size()) > std::numeric_limits<std::int32_t>::max()) {
        fail(Errc::disk_full, "{} cannot grow any further", file_.name());
    }
    memo.resize(blocks(memo.size()) * block_size_);
    file_.write(block * block_size_, memo);

    std::array<char, 4> count{};
    const auto store = layout_ == Layout::counted ? store_be<std::uint32_t> : store_le<std::uint32_t>;
    store(count.data(), static_cast<std::uint32_t>(next_free));
    file_.write(0, {count.data(), count.size()});
    return static_cast<std::uint32_t>(block);
}

}  // namespace virmo::db
