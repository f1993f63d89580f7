/*
 * Keeps the pages of an index file in memory and writes back those that changed. A page read sits
 * in a slot that another page may take over; once it is to be changed, it moves to a map and stays
 * there until written. Room for new pages comes from a list threaded through the freed ones, or
 * else from the end of the file.
 */
#include "platform/db/index_pages.h"

#include <algorithm>

#include "platform/base/bytes.h"

namespace virmo::db::btree {
namespace {

constexpr std::size_t free_list_at = 4;
constexpr std::size_t change_counter_at = 8;

constexpr std::size_t cached_pages = 16'384;
constexpr std::size_t longest_write = 1 << 20;
// Rounding down keeps `no_page` from ever being the offset of a page: the last one can begin at
// 0xFFFFFC00.
constexpr std::uint64_t largest_file = no_page / page_size * page_size;

std::string_view bytes_of(const Page& page) {
    return {page.data(), page.size()};
}

/// A page that we freed holds the offset of the next free one and nothing else.
bool is_free(const Page& page) {
    return load_le<Offset>(page.data()) % page_size == 0 &&
           bytes_of(page).find_first_not_of('\0', sizeof(Offset)) == std::string_view::npos;
}

}  // namespace

Pages::Pages(host::File& file) : file_(file) {
    reset();
}

void Pages::reset() {
    clean_.clear();
    changed_.clear();
    // A partial last page is left out: a file of 1300 bytes ends at 1024. This comes before
    // read(0), which checks against `end_`.
    written_end_ = end_ = static_cast<Offset>(std::min(file_.size(), largest_file) / page_size * page_size);
    change_counter_ = load_le<std::uint32_t>(&read(0)[change_counter_at]);
}

bool Pages::changed_by_others() {
    std::array<char, sizeof change_counter_> counter{};
    // Goes past the cache, which would only give back the counter already known.
    return file_.read_some(change_counter_at, counter) != counter.size() ||
           load_le<std::uint32_t>(counter.data()) != change_counter_;
}

Pages::Slot& Pages::slot_of(Offset offset) {
    const std::size_t place = offset / page_size % cached_pages;
    if (place >= clean_.size()) clean_.resize(place + 1);
    return clean_[place];
}

const Page& Pages::read(Offset offset) {
    if (offset % page_size != 0 || offset >= end_) damaged("it refers to a page that it does not have");
    Slot& slot = slot_of(offset);
    if (slot.offset == offset) return *slot.page;
    if (const auto found = changed_.find(offset); found != changed_.end()) return *found->second;

    // If reading fails, the slot must not claim to hold a page whose bytes may be partly
    // overwritten.
    slot.offset = no_page;
    if (!slot.page) slot.page = std::make_unique<Page>();
    if (file_.read_some(offset, *slot.page) != page_size) damaged("it is cut short");
    slot.offset = offset;
    return *slot.page;
}

Page& Pages::change(Offset offset) {
    if (const auto found = changed_.find(offset); found != changed_.end()) return *found->second;
    read(offset);
    // Emptying the slot leaves the map with the only copy, so read cannot return a stale one.
    return *(changed_[offset] = std::exchange(slot_of(offset), {}).page);
}

Offset Pages::allocate() {
    Offset offset = take_free_page();
    if (offset == no_page) {
        offset = extend(page_size);
        changed_[offset] = std::make_unique<Page>();
    }
    // No longer looks free, so that a free list that runs in a circle cannot give it out twice.
    change(offset).fill('\xFF');
    return offset;
}

Offset Pages::take_free_page() {
    const auto first = load_le<Offset>(&read(0)[free_list_at]);
    if (first == 0 || first == no_page) return no_page;

    // A list that is not plainly ours is given up: wasting its pages is safe, overwriting them may not be.
    const Page& page = read(first);
    const bool usable = first >= header_size && is_free(page);
    // Taken before change(0), which may reuse the slot that `page` refers to.
    const Offset next = usable ? load_le<Offset>(page.data()) : 0;
    store_le<Offset>(&change(0)[free_list_at], next);
    return usable ? first : no_page;
}

void Pages::release(Offset offset) {
    char* const list = &change(0)[free_list_at];
    const auto first = load_le<Offset>(list);
    Page& page = change(offset);
    page.fill(0);
    // A head of `no_page` is written as 0, since is_free accepts only a multiple of the page size
    // here.
    store_le<Offset>(page.data(), first == no_page ? 0 : first);
    store_le<Offset>(list, offset);
}

Offset Pages::extend(std::size_t bytes) {
    if (end_ + bytes > largest_file)
        fail(Errc::disk_full, "The index {} cannot grow any larger", file_.name());
    return std::exchange(end_, static_cast<Offset>(end_ + bytes));
}

void Pages::append(std::string_view pages) {
    // Pages allocated but not yet written lie before the appended ones, so writing them first
    // leaves no gap in the file.
    write_new_pages();
    file_.write(extend(pages.size()), pages);
    // The appended pages are not in the map, so write_new_pages must not come across them:
    // mark_clean needs an entry to extract.
    written_end_ = end_;
}

void Pages::write_new_pages() {
    while (written_end_ < end_) {
        std::string run;
        Offset next = written_end_;
        for (; next < end_ && run.size() < longest_write; next += page_size) run += bytes_of(read(next));
        file_.write(written_end_, run);
        for (; written_end_ < next; written_end_ += page_size) mark_clean(written_end_);
    }
}

void Pages::mark_clean(Offset offset) {
    slot_of(offset) = {offset, std::move(changed_.extract(offset).mapped())};
}

// New pages go first, so that no page leads beyond the end of the file, and the change counter goes last.
void Pages::flush() {
    if (changed_.empty()) return;
    // This also puts page 0 among the changed ones, which the rotation below counts on.
    store_le<std::uint32_t>(&change(0)[change_counter_at], ++change_counter_);
    write_new_pages();

    std::vector<Offset> offsets;
    offsets.reserve(changed_.size());
    for (const auto& [offset, page] : changed_) offsets.push_back(offset);
    std::ranges::sort(offsets);
    // Page 0 holds the change counter and sorts first, so this moves it to the end: 0, 1024, 5120
    // becomes 1024, 5120, 0.
    std::rotate(offsets.begin(), offsets.begin() + 1, offsets.end());
    for (const Offset offset : offsets) {
        file_.write(offset, bytes_of(read(offset)));
        mark_clean(offset);
    }
}

void Pages::damaged(std::string_view fault) const {
    fail(Errc::damaged_index, "The index {} is damaged: {}", file_.name(), fault);
}

}  // namespace virmo::db::btree
