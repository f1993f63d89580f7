/*
 * Encodes and decodes the fixed-size pages of a B-tree. A leaf fills from both ends: packed
 * integers run forward from the header, while the key bytes they describe run backward from the
 * end of the page, without the prefix shared with the key before. Such a leaf is therefore read
 * from its first entry on. Interior pages hold plain branches of equal size that can be indexed
 * directly. An insertion in place builds on what the search just before it left in the reader;
 * when it is refused, the caller repacks whole entries.
 */
#include "platform/db/index_node.h"

#include <algorithm>

namespace virmo::db::btree {
namespace {

constexpr char root_flag = 1;
constexpr char leaf_flag = 2;

constexpr std::size_t count_at = 2;
constexpr std::size_t left_at = 4;
constexpr std::size_t right_at = 8;
constexpr std::size_t branches_at = 12;

// Interior pages start their branches at this same offset, so the fields from here on mean
// something only in a leaf.
constexpr std::size_t free_bytes_at = 12;
constexpr std::size_t record_mask_at = 14;
constexpr std::size_t shared_mask_at = 18;
constexpr std::size_t pad_mask_at = 19;
constexpr std::size_t record_bits_at = 20;
constexpr std::size_t shared_bits_at = 21;
constexpr std::size_t pad_bits_at = 22;
constexpr std::size_t packed_bytes_at = 23;
constexpr std::size_t entries_at = 24;

constexpr unsigned fewest_packed_bytes = 3;

constexpr std::uint64_t mask(unsigned bits) {
    return (std::uint64_t{1} << bits) - 1;
}

std::size_t count_of(const Page& page) {
    return load_le<std::uint16_t>(&page[count_at]);
}

void set_count(Page& page, std::size_t count) {
    store_le<std::uint16_t>(&page[count_at], static_cast<std::uint16_t>(count));
}

void set_free_bytes(Page& page, std::size_t bytes) {
    store_le<std::uint16_t>(&page[free_bytes_at], static_cast<std::uint16_t>(bytes));
}

// Either count can reach the key length, so each gets the bits for that, and the record takes the
// rest of the whole bytes, up to 32 bits. With keys of 10 bytes the counts take 4 bits each:
// record 0 yields 3 bytes with 24 - 8 = 16 record bits, record 70000 yields 4 bytes with 24.
Packing packing_for(std::size_t key_length, std::uint32_t highest_record) {
    const auto count_bits = static_cast<unsigned>(std::bit_width(key_length));
    const auto record_bits = static_cast<unsigned>(std::bit_width(highest_record));
    const unsigned bytes = std::max(fewest_packed_bytes, (record_bits + 2 * count_bits + 7) / 8);
    return {std::min(32U, 8 * bytes - 2 * count_bits), count_bits, count_bits, bytes};
}

Packing packing_of(const Page& page) {
    const auto byte = [&](std::size_t at) { return load_le<std::uint8_t>(&page[at]); };
    return {byte(record_bits_at), byte(shared_bits_at), byte(pad_bits_at), byte(packed_bytes_at)};
}

void set_packing(Page& page, const Packing& packing) {
    store_le<std::uint32_t>(&page[record_mask_at], static_cast<std::uint32_t>(mask(packing.record_bits)));
    page[shared_mask_at] = static_cast<char>(mask(packing.shared_bits));
    page[pad_mask_at] = static_cast<char>(mask(packing.pad_bits));
    page[record_bits_at] = static_cast<char>(packing.record_bits);
    page[shared_bits_at] = static_cast<char>(packing.shared_bits);
    page[pad_bits_at] = static_cast<char>(packing.pad_bits);
    page[packed_bytes_at] = static_cast<char>(packing.bytes);
}

// unpack loads eight bytes and shifts by 64 - 8 * bytes, so a width of 0 or above 8 must be
// refused before any entry is read.
bool is_sound(const Packing& packing) {
    return packing.bytes >= 1 && packing.bytes <= sizeof(std::uint64_t) && packing.record_bits <= 32 &&
           packing.shared_bits <= 8 && packing.pad_bits <= 8 &&
           packing.record_bits + packing.shared_bits + packing.pad_bits <= 8 * packing.bytes;
}

void put_packed(Page& page, const Packing& packing, std::size_t position, std::uint32_t record,
                std::size_t shared, std::size_t pads) {
    const std::uint64_t packed = (pads << packing.shared_bits | shared) << packing.record_bits | record;
    std::memcpy(&page[entries_at + position * packing.bytes], &packed, packing.bytes);
}

/// The key of an entry without its trailing pads.
std::string_view significant_part(std::string_view entry, Layout layout) {
    const std::string_view key = key_of(entry);
    // For a key of nothing but pads the search gives npos, and npos + 1 wraps to 0, so the result
    // is empty.
    return key.substr(0, key.find_last_not_of(layout.pad) + 1);
}

std::size_t common_length(std::string_view first, std::string_view second) {
    return static_cast<std::size_t>(std::ranges::mismatch(first, second).in1 - first.begin());
}

// Only significant bytes are shared between keys, so a reader that guesses another pad loses nothing but
// pads.
std::string_view pack_leaf(Page& page, std::string_view entries, Layout layout) {
    struct Sizes {
        std::uint8_t shared;
        std::uint8_t pads;
    };
    // The counts wait here because a later, larger record number can still widen the integers, and
    // one leaf has one format for all of them.
    std::array<Sizes, page_size / fewest_packed_bytes> sizes{};
    const std::size_t size = layout.entry_size();

    Packing packing = packing_for(layout.key_length, 0);
    std::size_t count = 0;
    std::size_t stored_at = page_size;
    for (std::string_view previous; count * size < entries.size(); ++count) {
        const std::string_view entry = entries.substr(count * size, size);
        const std::string_view key = significant_part(entry, layout);
        const std::size_t shared = common_length(key, previous);
        const bool outgrown = record_of(entry) > mask(packing.record_bits);
        const Packing needed = outgrown ? packing_for(layout.key_length, record_of(entry)) : packing;
        // Counts all integers so far at the width this entry needs; `packing` changes only once
        // the entry fits, so one left out widens nothing. Without pads, "abcde" moves `stored_at`
        // from 512 to 507, and "abcxy", sharing 3 bytes, to 505.
        if (entries_at + (count + 1) * needed.bytes + key.size() - shared > stored_at) break;

        stored_at -= key.size() - shared;
        key.copy(page.data() + stored_at, key.size(), shared);
        sizes[count] = {static_cast<std::uint8_t>(shared),
                        static_cast<std::uint8_t>(layout.key_length - key.size())};
        packing = needed;
        previous = key;
    }

    for (std::size_t i = 0; i < count; ++i) {
        put_packed(page, packing, i, record_of(entries.substr(i * size, size)), sizes[i].shared,
                   sizes[i].pads);
    }
    page[0] = leaf_flag;
    set_count(page, count);
    set_packing(page, packing);
    set_free_bytes(page, stored_at - entries_at - count * packing.bytes);
    return entries.substr(0, count * size);
}

std::string_view pack_interior(Page& page, std::string_view branches, Layout layout) {
    const std::size_t count = std::min(branches.size(), page_size - branches_at) / layout.branch_size();
    set_count(page, count);
    return branches.substr(0, branches.copy(&page[branches_at], count * layout.branch_size()));
}

}  // namespace

Kind kind_of(const Page& page) {
    return (page[0] & leaf_flag) != 0 ? Kind::leaf : Kind::interior;
}

void mark_as_root(Page& page) {
    page[0] |= root_flag;
}

Offset sibling(const Page& page, Side side) {
    return load_le<Offset>(&page[side == Side::left ? left_at : right_at]);
}

void set_sibling(Page& page, Side side, Offset offset) {
    store_le<Offset>(&page[side == Side::left ? left_at : right_at], offset);
}

std::string_view pack(Page& page, Kind kind, std::string_view items, Layout layout) {
    // This clears the flags too, so mark_as_root has to come after packing.
    page.fill(0);
    set_sibling(page, Side::left, no_page);
    set_sibling(page, Side::right, no_page);
    return kind == Kind::leaf ? pack_leaf(page, items, layout) : pack_interior(page, items, layout);
}

std::string_view branches_of(const Page& page, Layout layout, const Pages& pages) {
    const std::size_t size = count_of(page) * layout.branch_size();
    // An empty page is refused because find_leaf subtracts one branch from the size, which would
    // wrap.
    if (size == 0 || branches_at + size > page_size) pages.damaged("a page has a wrong count of keys");
    return {&page[branches_at], size};
}

void set_last_entry(Page& page, std::size_t branch, std::string_view entry) {
    entry.copy(&page[branches_at + branch * (entry.size() + sizeof(Offset))], entry.size());
}

std::string entries_of(const Page& page, Layout layout, const Pages& pages) {
    LeafReader reader(page, layout, pages);
    std::string entries;
    // Room for one more lets Tree::insert add its entry without a reallocation.
    entries.reserve((count_of(page) + 1) * layout.entry_size());
    while (reader.next()) entries += reader.entry();
    return entries;
}

LeafReader::LeafReader(const Page& page, Layout layout, const Pages& pages)
    : page_(page), layout_(layout), pages_(pages), packing_(packing_of(page)), count_(count_of(page)) {
    // An empty leaf passes with any packing, since no entry will be unpacked by it.
    if (kind_of(page) != Kind::leaf || (count_ != 0 && !is_sound(packing_)) ||
        entries_at + count_ * packing_.bytes > page_size) {
        pages.damaged("a leaf has a wrong header");
    }
}

inline LeafReader::Packed LeafReader::unpack(std::size_t position) const {
    // Loads the eight bytes that end with the entry: unlike those that begin with it, they are all in the
    // page.
    const char* end = page_.data() + entries_at + (position + 1) * packing_.bytes;
    // The entry's bytes come last and so are the highest. With 3 bytes, the shift by 40 drops the
    // five that precede them.
    const std::uint64_t packed = load_le<std::uint64_t>(end - 8) >> (64 - 8 * packing_.bytes);
    const std::uint64_t counts = packed >> packing_.record_bits;
    const std::size_t shared = counts & mask(packing_.shared_bits);
    const std::size_t pads = counts >> packing_.shared_bits & mask(packing_.pad_bits);
    // Keeps `significant` from falling below `shared`, as take and assemble subtract them
    // unsigned.
    if (shared + pads > layout_.key_length) pages_.damaged("a key has a wrong length");
    return {static_cast<std::uint32_t>(packed & mask(packing_.record_bits)), shared,
            layout_.key_length - pads};
}

inline LeafReader::Packed LeafReader::take() {
    const Packed packed = unpack(taken_++);
    const std::size_t stored = packed.significant - packed.shared;
    // Key bytes may not reach down into the integers. This also keeps the subtraction below from
    // wrapping.
    if (entries_at + count_ * packing_.bytes + stored > stored_at_) pages_.damaged("a leaf is overfull");
    stored_at_ -= stored;
    return packed;
}

/// Completes the entry just taken, whose shared bytes are in place.
void LeafReader::assemble(const Packed& packed) {
    std::copy_n(page_.data() + stored_at_, packed.significant - packed.shared, &entry_[packed.shared]);
    std::fill(&entry_[packed.significant], &entry_[layout_.key_length], layout_.pad);
    store_be<std::uint32_t>(&entry_[layout_.key_length], packed.record);
}

bool LeafReader::next() {
    if (taken_ == count_) return false;
    assemble(take());
    return true;
}

bool LeafReader::seek(std::string_view sought) {
    const std::size_t length = layout_.key_length;
    // `matched` counts the leading bytes that the sought key has in common with the last key
    // taken. The `break` skips the loop's step, so on success `matched_` still speaks of the key
    // before the one found. Seeking "abca" among "aabb", "aabz" and "abcd": the first matches 1
    // byte, the second shares 3 with it and is skipped, the third shares 1, matches 3 and is
    // greater, which leaves `matched_` at 1.
    for (std::size_t matched = 0; taken_ < count_; matched_ = matched) {
        const Packed packed = take();
        // A key that shares the byte which made the one before too small is too small as well.
        if (packed.shared > matched) continue;

        // Valid only from the first unshared byte on, which is the one at `stored_at_`.
        const auto byte = [&](std::size_t at) {
            return at < packed.significant ? page_[stored_at_ + at - packed.shared] : layout_.pad;
        };
        matched = packed.shared;
        while (matched < length && byte(matched) == sought[matched]) ++matched;
        found_ = matched == length ? packed.record >= record_of(sought)
                                   : std::char_traits<char>::lt(sought[matched], byte(matched));
        if (found_) {
            // Keys passed over were never put together in `entry_`, but the test above made sure
            // that the sought key begins with the same shared bytes.
            sought.copy(entry_.data(), packed.shared);
            assemble(packed);
            break;
        }
    }
    return found_;
}

bool LeafReader::insert(Page& page, std::string_view entry) const {
    const auto count_bits = static_cast<unsigned>(std::bit_width(layout_.key_length));
    // An empty leaf has no checked packing, and a record number or count too wide for the present
    // integers needs the whole leaf repacked.
    if (count_ == 0 || record_of(entry) > mask(packing_.record_bits) ||
        std::min(packing_.shared_bits, packing_.pad_bits) < count_bits) {
        return false;
    }

    const std::size_t position = found_ ? taken_ - 1 : count_;
    const std::string_view key = significant_part(entry, layout_);
    // `matched_` may run on into trailing pads, which are not stored, so it is cut to the
    // significant length of both keys.
    const std::size_t shared =
        position == 0 ? 0 : std::min({matched_, key.size(), unpack(position - 1).significant});

    // The key that follows is stored anew, against the new one.
    const Packed follower = found_ ? unpack(position) : Packed{};
    // seek left the whole follower in `entry_`. Without a follower its lengths are 0, so the sums
    // below need no separate case.
    const std::string_view follower_key(entry_.data(), follower.significant);
    const std::size_t follower_shared = common_length(follower_key, key);
    const std::size_t old_bytes = follower.significant - follower.shared;
    const std::size_t new_bytes = key.size() - shared + follower_key.size() - follower_shared;

    LeafReader rest = *this;
    while (rest.taken_ < count_) rest.take();
    const std::size_t packed_end = entries_at + (count_ + 1) * packing_.bytes;
    // Nothing has been written up to here, so a refusal leaves the page untouched. The follower's
    // old bytes count as room because they are replaced.
    if (packed_end + new_bytes > rest.stored_at_ + old_bytes) return false;

    // Below `top` go the new key, the follower and then the later keys, which move first so that
    // the copies do not overwrite them. Putting "abcc" between "aaaa" and "abcd" replaces the 3
    // bytes "bcd" with "bcc" and "d": `top` is at 508, and `bottom` is 505 + 3 - 4 = 504.
    char* const top = page.data() + stored_at_ + old_bytes;
    const std::size_t bottom = rest.stored_at_ + old_bytes - new_bytes;
    std::memmove(page.data() + bottom, page.data() + rest.stored_at_, stored_at_ - rest.stored_at_);
    follower_key.copy(top - new_bytes, follower_key.size(), follower_shared);
    key.copy(top - (key.size() - shared), key.size(), shared);

    char* const place = &page[entries_at + position * packing_.bytes];
    std::memmove(place + packing_.bytes, place, (count_ - position) * packing_.bytes);
    put_packed(page, packing_, position, record_of(entry), shared, layout_.key_length - key.size());
    if (found_) {
        put_packed(page, packing_, position + 1, follower.record, follower_shared,
                   layout_.key_length - follower.significant);
    }
    // The reader keeps its old count and place, so it must not be used on this page again.
    set_count(page, count_ + 1);
    set_free_bytes(page, bottom - packed_end);
    return true;
}

}  // namespace virmo::db::btree
