/*
 * Answers which names a directory holds in any case, from listings that are read once and then
 * corrected by the events of one directory watch. A lookup takes the mutex, has the waiting events
 * applied and walks the sorted entries; `kept` alone reads a new listing, still under the lock.
 * Where no listing can be kept, `spelling` and `names` let the lock go and read the directory
 * themselves, while `answer_if_kept` answers nothing. The kept listings, the watch and the use
 * counter are touched under the mutex only.
 */
#include "platform/host/listings.h"

#include <algorithm>

#include "platform/base/text.h"

namespace virmo::host {
namespace {

/// So many directories are kept at most, those used least recently giving way.
constexpr std::size_t most_kept = 16;

/// The way to a directory for the system: the root is "/" and not "".
std::string way_to(const std::string& directory) {
    return directory.empty() ? "/" : directory;
}

/// The entries that have the lower case of `name` or begin with it: those of one lower case in byte order.
template <typename Visit>
void visit_from(const std::set<std::pair<std::string, std::string>, std::less<>>& entries,
                const std::string& lower, bool whole, Visit visit) {
    // The empty second half sorts before every spelling, so the walk starts at the first entry of
    // this lower case. With "AB", "ab" and "Abc" kept, "ab" visits the first two when `whole` is
    // set and all three otherwise.
    for (auto each = entries.lower_bound(std::pair(lower, std::string()));
         each != entries.end() && (whole ? each->first == lower : each->first.starts_with(lower)); ++each) {
        if (!visit(each->second)) return;
    }
}

}  // namespace

std::optional<std::string> Listings::spelling(const std::string& directory, const FileStatus& status,
                                              std::string_view name) {
    const std::string way = way_to(directory);
    const std::string lower = text::lower(name);
    // The lower case only narrows the walk; this comparison decides, for a kept listing and a
    // plain reading alike.
    const auto is_meant = [&](const std::string& each) { return text::equal_ignoring_case(each, name); };
    {
        const std::scoped_lock lock(mutex_);
        if (const Entries* entries = kept(way, status.id)) {
            std::optional<std::string> first;
            visit_from(*entries, lower, true, [&](const std::string& each) {
                if (is_meant(each)) first = each;
                return !first;
            });
            // Nothing found is an answer too: the listing is complete, so the directory is not
            // read for it.
            return first;
        }
    }
    // Of several spellings the first in byte order, whatever order the directory gives them in.
    std::optional<std::string> first;
    for (std::string& each : system_.names(way)) {
        if (is_meant(each) && (!first || each < *first)) first = std::move(each);
    }
    return first;
}

bool Listings::is_kept(const std::string& directory) {
    const std::scoped_lock lock(mutex_);
    // Waiting events are not applied here, so a listing that one of them is about to end still
    // counts.
    return kept_.contains(way_to(directory));
}

std::optional<Listings::Answer> Listings::answer_if_kept(const std::string& directory,
                                                         const FileStatus& status, std::string_view name) {
    const std::string lower = text::lower(name);
    const std::scoped_lock lock(mutex_);
    const Entries* entries = kept_already(way_to(directory), status.id);
    // Nothing at all means "not known", unlike an `Answer` without a spelling, which means that
    // the directory holds no such name.
    if (entries == nullptr) return std::nullopt;
    Answer answer;
    visit_from(*entries, lower, true, [&](const std::string& each) {
        // The exact name wins over an earlier spelling: with "ABC" and "abc" kept, "abc" first
        // notes "ABC" and then replaces it, while "Abc" gives "ABC".
        if (each == name) {
            answer.spelling = each;
            return false;
        }
        if (!answer.spelling && text::equal_ignoring_case(each, name)) answer.spelling = each;
        return true;
    });
    return answer;
}

std::vector<std::string> Listings::names(const std::string& directory, std::string_view start) {
    const std::optional<FileStatus> status = system_.status(way_to(directory));
    if (!status || !status->is_directory) return {};
    return names(directory, *status, start);
}

std::vector<std::string> Listings::names(const std::string& directory, const FileStatus& status,
                                         std::string_view start) {
    const std::string way = way_to(directory);
    const std::string lower = text::lower(start);
    std::vector<std::string> names;
    {
        const std::scoped_lock lock(mutex_);
        if (const Entries* entries = kept(way, status.id)) {
            visit_from(*entries, lower, false, [&](const std::string& each) {
                // Copied, since the entries may change as soon as the mutex is released.
                names.push_back(each);
                return true;
            });
            return names;
        }
    }
    for (std::string& each : system_.names(way)) {
        if (text::lower(each).starts_with(lower)) names.push_back(std::move(each));
    }
    return names;
}

const Listings::Entries* Listings::kept_already(const std::string& directory, FileId id) {
    // Comes before the search, because an event may erase the very listing that is asked for.
    take_changes();
    const auto found = kept_.find(directory);
    if (found == kept_.end()) return nullptr;
    if (found->second.id != id) {
        forget(found);
        return nullptr;
    }
    // A counter serves as the clock: the listing with the smallest number was used longest ago.
    found->second.used = ++uses_;
    return &found->second.entries;
}

const Listings::Entries* Listings::kept(const std::string& directory, FileId id) {
    if (const Entries* entries = kept_already(directory, id)) return entries;

    if (!watch_made_) {
        // Set before the attempt and never cleared, so a system that gives no watch is asked only
        // once.
        watch_made_ = true;
        watch_ = system_.watch_directories();
    }
    const std::optional<int> watch = watch_ ? watch_->add(directory) : std::nullopt;
    if (!watch) return nullptr;
    Listing listing{.id = id, .watch = *watch, .used = ++uses_};
    // Covers each way out before the listing is stored, an exception included.
    Finally unwatch([&] { unwatch_unless_kept(*watch); });
    // `std::move` is only a cast, so the lower case is still taken from the whole name.
    for (std::string& name : system_.names(directory))
        listing.entries.emplace(text::lower(name), std::move(name));
    // The path may have come to lead to another directory since the caller looked.
    const std::optional<FileStatus> read = system_.status(directory);
    if (!read || read->id != id) return nullptr;
    unwatch.dismiss();

    // Kept before another is let go: that one may share its watch, which must stay then.
    Listing& kept = kept_[directory] = std::move(listing);
    // The new listing has the highest use number and is never the one to go. Erasing another
    // element of an unordered map leaves the reference `kept` valid.
    if (kept_.size() > most_kept)
        forget(std::ranges::min_element(kept_, {}, [](const auto& each) { return each.second.used; }));
    return &kept.entries;
}

void Listings::take_changes() {
    if (!watch_ || kept_.empty()) return;
    for (DirectoryWatch::Event& event : watch_->take()) {
        using Kind = DirectoryWatch::Event::Kind;
        // All listings are gone through, since two paths to one directory share a watch and both
        // need the event.
        for (auto each = kept_.begin(); each != kept_.end();) {
            // Taken first, because `forget` invalidates the iterator it is given.
            const auto next = std::next(each);
            Listing& listing = each->second;
            // A negative directory ends every listing, `lost` only those of its own watch.
            if (event.directory < 0 || (listing.watch == event.directory && event.kind == Kind::lost)) {
                forget(each);
            } else if (listing.watch == event.directory) {
                std::pair entry(text::lower(event.name), event.name);
                if (event.kind == Kind::added) {
                    listing.entries.insert(std::move(entry));
                } else {
                    // Erases this one spelling: when "ABC" goes, "abc" stays.
                    listing.entries.erase(entry);
                }
            }
            each = next;
        }
    }
}

void Listings::forget(std::unordered_map<std::string, Listing>::iterator listing) {
    // Read before the erasure ends the iterator. The erasure in turn must precede the check below,
    // which would otherwise still find this listing using the watch.
    const int watch = listing->second.watch;
    kept_.erase(listing);
    unwatch_unless_kept(watch);
}

void Listings::unwatch_unless_kept(int watch) {
    // Two paths may lead to one directory, which has one watch.
    if (std::ranges::none_of(kept_, [&](const auto& each) { return each.second.watch == watch; }))
        watch_->remove(watch);
}

}  // namespace virmo::host
