// The layout of the pages of a tree.
#pragma once

#include "platform/base/bytes.h"
#include "platform/db/index_pages.h"

namespace virmo::db::btree {

constexpr std::size_t longest_key = 240;
constexpr std::size_t record_size = sizeof(std::uint32_t);

// An entry is a key followed by its big-endian record number, so entries compare as bytes. A branch is the
// last entry under a page followed by that page's big-endian offset. Runs of either lie end to end.

inline std::string_view key_of(std::string_view entry) {
    return entry.substr(0, entry.size() - record_size);
}

inline std::uint32_t record_of(std::string_view entry) {
    return load_be<std::uint32_t>(entry.data() + entry.size() - record_size);
}

/// What one must know of a tree to make sense of its pages.
struct Layout {
    std::size_t key_length = 0;
    char pad = 0;

    std::size_t entry_size() const { return key_length + record_size; }
    std::size_t branch_size() const { return entry_size() + sizeof(Offset); }
};

enum class Kind { interior, leaf };
enum class Side { left, right };

Kind kind_of(const Page& page);
void mark_as_root(Page& page);
Offset sibling(const Page& page, Side side);
void set_sibling(Page& page, Side side, Offset offset);

/// The size of what a page of that kind holds a run of: entries or branches.
inline std::size_t item_size(Kind kind, Layout layout) {
    return kind == Kind::leaf ? layout.entry_size() : layout.branch_size();
}

/// Makes a page without siblings of as many items as fit, at least two, and gives those that it took.
std::string_view pack(Page& page, Kind kind, std::string_view items, Layout layout);

/// The branches of an interior page, of which it has at least one.
std::string_view branches_of(const Page& page, Layout layout, const Pages& pages);
/// Overwrites the entry of a branch.
void set_last_entry(Page& page, std::size_t branch, std::string_view entry);

/// How a leaf packs the record number, the count of bytes shared with the key before and the count of
/// trailing pads into one little-endian integer.
struct Packing {
    unsigned record_bits = 0;
    unsigned shared_bits = 0;
    unsigned pad_bits = 0;
    unsigned bytes = 0;
};

/// Walks forward through a leaf, whose keys each build on the one before. It starts before the first entry.
class LeafReader {
public:
    LeafReader(const Page& page, Layout layout, const Pages& pages);

    /// False when there is no further entry.
    bool next();
    /// From the start, goes to the first entry that is not less than `sought`, putting only that one
    /// together. False when there is none.
    bool seek(std::string_view sought);
    std::string_view entry() const { return {entry_.data(), layout_.entry_size()}; }

    /// After `seek(entry)` in the same page: puts the entry there. False, with the page untouched, when it
    /// does not fit.
    bool insert(Page& page, std::string_view entry) const;

private:
    /// An entry as the page holds it.
    struct Packed {
        std::uint32_t record = 0;
        std::size_t shared = 0;
        std::size_t significant = 0;  ///< the length of the key without its trailing pads
    };

    Packed unpack(std::size_t position) const;
    Packed take();
    void assemble(const Packed& packed);

    const Page& page_;
    Layout layout_;
    const Pages& pages_;
    Packing packing_;
    std::size_t count_;
    std::size_t taken_ = 0;
    /// Where the stored bytes of the last key taken begin.
    std::size_t stored_at_ = page_size;
    // What `seek` learnt: whether it stopped at an entry, and how much of the key before is the sought one's.
    bool found_ = false;
    std::size_t matched_ = 0;
    std::array<char, longest_key + record_size> entry_{};
};

/// All the entries of a leaf.
std::string entries_of(const Page& page, Layout layout, const Pages& pages);

}  // namespace virmo::db::btree
