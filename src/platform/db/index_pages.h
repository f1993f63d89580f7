#pragma once

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/host/file.h"

namespace virmo::db::btree {

constexpr std::uint32_t page_size = 512;
/// The file begins with a header of two pages, and so does each tag.
constexpr std::uint32_t header_size = 2 * page_size;

using Page = std::array<char, page_size>;
/// A page is known by its place in the file.
using Offset = std::uint32_t;
constexpr Offset no_page = 0xFFFFFFFF;

/// The pages of an index file: a bounded cache of those read, all those changed since the last flush, and
/// the list of free ones. An offset outside the file is a `damaged_index` error.
class Pages : Pinned {
public:
    explicit Pages(host::File& file);

    /// The reference holds until the next call of any kind.
    const Page& read(Offset offset);
    /// The page, to be changed in place. The reference holds until the next flush or reset.
    Page& change(Offset offset);

    /// A free page, or else a new one. The caller fills it.
    Offset allocate();
    void release(Offset offset);
    /// Writes whole pages at `end()` at once. Nothing in the file leads to them before the next flush.
    void append(std::string_view pages);

    Offset end() const { return end_; }
    /// No walk through a sound file meets more pages than this.
    std::size_t count() const { return end_ / page_size; }

    void flush();
    /// Forgets all that was read or changed.
    void reset();
    bool changed_by_others();

    [[noreturn]] void damaged(std::string_view fault) const;

private:
    struct Slot {
        Offset offset = no_page;
        std::unique_ptr<Page> page;
    };

    Slot& slot_of(Offset offset);
    Offset take_free_page();
    Offset extend(std::size_t bytes);
    void write_new_pages();
    void mark_clean(Offset offset);

    host::File& file_;
    /// Each page has one slot, which it shares with others. A changed page is in none.
    std::vector<Slot> clean_;
    std::unordered_map<Offset, std::unique_ptr<Page>> changed_;
    Offset written_end_ = 0;
    Offset end_ = 0;
    std::uint32_t change_counter_ = 0;
};

}  // namespace virmo::db::btree
