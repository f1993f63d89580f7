#include <algorithm>

#include "platform/db/index_file.h"
#include "platform/db/index_node.h"

namespace virmo::db {
namespace {

/// Sorts entries of one size by their bytes, most significant first. Dealing them out keeps their order, so
/// those of one key that were added by ascending record are found sorted and cost nothing more.
class RadixSort {
public:
    RadixSort(std::size_t entry_size, std::size_t count)
        : size_(entry_size), spare_(std::make_unique_for_overwrite<char[]>(entry_size * count)) {}

    /// The entries agree in their first `depth` bytes.
    void sort(char* entries, std::size_t count, std::size_t depth) {
        if (count <= few) return sort_by_insertion(entries, count, depth);
        if (is_sorted(entries, count, depth)) return;

        depth = first_difference(entries, count, depth);
        for (const std::size_t alike : deal_out(entries, count, depth)) {
            if (alike > 1) sort(entries, alike, depth + 1);
            entries += alike * size_;
        }
    }

private:
    static constexpr std::size_t few = 24;
    using Counts = std::array<std::size_t, 256>;

    bool less(const char* first, const char* second, std::size_t depth) const {
        return std::memcmp(first + depth, second + depth, size_ - depth) < 0;
    }

    bool is_sorted(const char* entries, std::size_t count, std::size_t depth) const {
        for (std::size_t i = 1; i < count; ++i) {
            if (less(entries + i * size_, entries + (i - 1) * size_, depth)) return false;
        }
        return true;
    }

    /// The first byte in which the entries are not all alike.
    std::size_t first_difference(const char* entries, std::size_t count, std::size_t depth) const {
        const char* const from = entries + depth;
        const char* alike_until = entries + size_;
        for (std::size_t i = 1; i < count && alike_until > from; ++i) {
            alike_until = std::mismatch(from, alike_until, from + i * size_).first;
        }
        return static_cast<std::size_t>(alike_until - entries);
    }

    /// Groups the entries by one of their bytes, and tells how many have each value of it.
    Counts deal_out(char* entries, std::size_t count, std::size_t depth) {
        const std::size_t size = size_;
        const auto byte = [=](std::size_t i) {
            return static_cast<unsigned char>(entries[i * size + depth]);
        };
        Counts counts{};
        for (std::size_t i = 0; i < count; ++i) ++counts[byte(i)];

        std::array<char*, 256> places{spare_.get()};
        for (std::size_t i = 1; i < places.size(); ++i) places[i] = places[i - 1] + counts[i - 1] * size;
        for (std::size_t i = 0; i < count; ++i) {
            char*& place = places[byte(i)];
            place = std::copy_n(entries + i * size, size, place);
        }
        std::memcpy(entries, spare_.get(), count * size);
        return counts;
    }

    void sort_by_insertion(char* entries, std::size_t count, std::size_t depth) {
        for (char* entry = entries; entry != entries + count * size_; entry += size_) {
            char* place = entry;
            while (place != entries && less(entry, place - size_, depth)) place -= size_;
            if (place == entry) continue;
            std::memcpy(spare_.get(), entry, size_);
            std::copy_backward(place, entry, entry + size_);
            std::memcpy(place, spare_.get(), size_);
        }
    }

    std::size_t size_;
    std::unique_ptr<char[]> spare_;
};

}  // namespace

KeyList::KeyList(std::size_t key_length) : key_length_(key_length) {}

void KeyList::add(std::string_view key, std::uint32_t record) {
    if (key.size() != key_length_) {
        fail(Errc::invalid_key, "A key has {} bytes in place of {}", key.size(), key_length_);
    }
    std::array<char, btree::record_size> number{};
    store_be<std::uint32_t>(number.data(), record);
    entries_.append(key).append(number.data(), number.size());
}

void KeyList::sort() {
    RadixSort(entry_size(), size()).sort(entries_.data(), size(), 0);
}

bool KeyList::remove_repeated_keys() {
    const std::size_t count = size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (kept > 0 && key(i) == key(kept - 1)) continue;
        std::memmove(&entries_[kept++ * entry_size()], &entries_[i * entry_size()], entry_size());
    }
    entries_.resize(kept * entry_size());
    return kept < count;
}

std::size_t KeyList::size() const {
    return entries_.size() / entry_size();
}

std::string_view KeyList::key(std::size_t position) const {
    return entries().substr(position * entry_size(), key_length_);
}

std::uint32_t KeyList::record(std::size_t position) const {
    return btree::record_of(entries().substr(position * entry_size(), entry_size()));
}

}  // namespace virmo::db
