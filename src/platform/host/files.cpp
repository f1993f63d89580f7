/*
 * Turns the suite's drive-and-backslash paths into the machine's own and carries out file
 * operations on them. A path is first made full against the current directory, then `reach` finds
 * its drive's root and the spelling on the disk, and the resulting native path goes to the
 * `FileSystem`. What was seen on the way travels along in `Reached`, so that a status need not be
 * asked for twice. The lookups share the kept listings and a hint of which drives lack an entry,
 * both changed even by const methods. New content is written to a file beside its target and
 * renamed over it, with syncs in between for durability.
 */
#include "platform/host/files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/base/text.h"
#include "platform/host/unique_name.h"

namespace virmo::host {
namespace {

bool has_drive(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' && text::is_identifier(path.substr(0, 1));
}

/// How a remote desktop reaches its client's drives. The client of this machine is the machine itself.
constexpr std::string_view client_prefix = "\\\\tsclient\\";

/// `\\tsclient\c` followed by nothing or by a backslash.
bool is_client_drive(std::string_view path) {
    // The prefix has 11 characters, so the letter is at index 11 and the size is tested before it
    // is read. `\\tsclient\c` and `\\tsclient\c\x` pass, `\\tsclient\cd` does not.
    const std::size_t letter = client_prefix.size();
    const auto is_letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    return text::starts_ignoring_case(path, client_prefix) && path.size() > letter &&
           is_letter(path[letter]) && (path.size() == letter + 1 || path[letter + 1] == '\\');
}

/// Whether the path is as `Files::full` makes it: of a drive in capitals, from its root, with neither a blank
/// at its end, nor a forward slash, nor an empty name, "." or "..".
bool is_full(std::string_view path) {
    if (path.size() < 3 || path[0] < 'A' || path[0] > 'Z' || path[1] != ':' || path[2] != '\\') return false;
    if (path.size() == 3) return true;
    if (path.back() == ' ' || path.find('/') != std::string_view::npos) return false;
    // Takes one name off the front per round. A backslash at the end leaves an empty last name, so
    // `C:\A\` is refused here and `full` has to rebuild it.
    for (std::string_view rest = path.substr(3);;) {
        const std::size_t end = std::min(rest.find('\\'), rest.size());
        const std::string_view name = rest.substr(0, end);
        if (name.empty() || name == "." || name == "..") return false;
        if (end == rest.size()) return true;
        rest.remove_prefix(end + 1);
    }
}

/// The literal beginning of a pattern, which every name that it matches begins with in some case.
std::string_view fixed_start(std::string_view pattern) {
    // For `REPORT.*` this gives `REPORT` without the point, and for `AB*.TXT` it gives `AB`. The
    // result merely narrows the names that are fetched; `list` still tests each against the whole
    // pattern.
    if (pattern.ends_with(".*")) pattern.remove_suffix(2);
    return pattern.substr(0, pattern.find_first_of("*?"));
}

}  // namespace

// The current directory is still empty while `from_native` runs. That works because it hands
// `full` a path with both drive and root, which takes nothing from the current directory.
Files::Files(FileSystem& system, std::string drives_directory, const std::string& start_directory)
    : system_(system), drives_directory_(std::move(drives_directory)), listings_(system) {
    const std::optional<std::string> start = from_native(start_directory);
    if (!start)
        fail(Errc::invalid_path, "{} lies on none of the drives in {}", start_directory, drives_directory_);
    current_directory_ = *start;
}

std::string Files::default_drives_directory() {
    // A relative choice is bound to the process's working directory at this moment, so a later
    // change of that directory does not move the drives.
    if (const char* chosen = std::getenv("VIRMO_DRIVES")) return std::filesystem::absolute(chosen);
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.config/virmo/drives";
}

std::string Files::full(std::string_view path) const {
    // Most paths come back as they were made, or name a file in the current directory.
    if (is_full(path)) return std::string(path);
    // Blanks around a name are no part of it.
    if (path::is_bare_name(path) && path.front() != ' ' && path.back() != ' ') {
        // A root already ends in a backslash, any other current directory does not: `C:\` gives
        // `C:\X`, and `C:\A` gives `C:\A\X`.
        const bool at_root = current_directory_.size() == 3;
        return (at_root ? current_directory_ : current_directory_ + '\\') + std::string(path);
    }
    // Slashes are turned before the drive is looked for, so that `//tsclient/c/x` is recognised as
    // a client's drive too.
    std::string rest = text::replace_all(text::trim_view(path), "/", "\\");
    std::string drive = current_directory_.substr(0, 2);
    if (is_client_drive(rest)) {
        drive = text::upper(rest.substr(client_prefix.size(), 1)) + ':';
        rest.erase(0, client_prefix.size() + 1);
        // The bare drive means its root. Left empty, it would count as relative below and lead to
        // the current directory when that is on the same drive.
        if (rest.empty()) rest = "\\";
    } else if (has_drive(rest)) {
        drive = text::upper(rest.substr(0, 2));
        rest.erase(0, 2);
    }
    // With `C:\A` as current directory, `C:sub` becomes `\A\sub`. There is one current directory
    // and not one for each drive, so `D:sub` starts at the root of D instead.
    if (!rest.starts_with('\\') && current_directory_.starts_with(drive)) {
        rest = current_directory_.substr(2) + '\\' + rest;
    }

    std::vector<std::string> names;
    for (std::string& name : text::split(rest, "\\")) {
        if (name == "..") {
            // At the root there is nothing to go up from, so `C:\..\X` becomes `C:\X`.
            if (!names.empty()) names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(std::move(name));
        }
    }
    // Without names the result is the root, such as `C:\`, the one case that ends in a backslash.
    return drive + '\\' + text::join(names, "\\");
}

// A is bit 0 and Z bit 25, so C gives 4. Any other character, lower-case letters included, gives
// 0, which callers have to tell apart from a drive whose bit is clear.
std::uint32_t Files::bit_of(char drive) {
    return drive >= 'A' && drive <= 'Z' ? 1U << (drive - 'A') : 0;
}

std::string Files::entry_of(char drive) const {
    return drives_directory_ + '/' + static_cast<char>(text::lower(static_cast<char32_t>(drive)));
}

// Each call looks at the disk and renews the hint in both directions, so an entry that appears or
// goes while the program runs is noticed.
std::optional<std::string> Files::root_of(char drive) const {
    std::string root = entry_of(drive);
    const std::optional<FileStatus> facts = system_.status(root);
    if (facts && facts->is_directory) {
        drives_without_entry_ &= ~bit_of(drive);
        return root;
    }
    drives_without_entry_ |= bit_of(drive);
    // An empty string is a valid root here and differs from nothing: with the rest of the path
    // added, `C:\etc` becomes `/etc`. Callers must test the optional, not the string.
    if (drive == 'C') return "";
    return std::nullopt;
}

// Tries the cheapest way first: through the drive's entry with the directory spelled as given,
// then the exact path below the drive's root, then the last name in another case, and at last name
// by name. A missing file still yields a path, as a file about to be created needs one.
std::optional<Files::Reached> Files::reach(std::string_view path) const {
    const std::string whole = full(path);
    if (whole.find('\0') != std::string::npos) return std::nullopt;
    // What lies on the drives directory's entry is looked for there first, unless it was missing last time.
    const std::uint32_t drive = bit_of(whole[0]);
    // A character that is no drive letter has no bit and would look like a drive with an entry,
    // hence the second test.
    if ((drives_without_entry_ & drive) == 0 && drive != 0) {
        // Nothing from this call does not mean that the file is missing, just that the quick way
        // could not tell, so the search goes on.
        if (std::optional<Reached> reached = reach_in_directory(whole)) return reached;
    }
    std::optional<std::string> place = root_of(whole[0]);
    if (!place) return std::nullopt;

    std::string exact = *place + text::replace_all(whole.substr(2), "\\", "/");
    if (std::optional<FileStatus> facts = system_.status(exact)) return Reached{exact, true, facts};

    // Mostly only the last name is spelled otherwise on the disk.
    const std::size_t last = exact.rfind('/');
    if (std::string directory = exact.substr(0, last); last >= place->size()) {
        if (const std::optional<FileStatus> facts = directory_status(directory)) {
            // For `REPORT.TXT` where the disk has `Report.txt`, this gives the disk's spelling.
            // That file has not been looked at yet, so the result is marked as unseen and
            // `status_at` asks for it later.
            std::string entry = in_directory(directory, *facts, exact.substr(last + 1));
            // Without another spelling it is the exact path, which is missing.
            const bool is_missing = entry == exact;
            return Reached{std::move(entry), is_missing, std::nullopt};
        }
    }
    // The directory itself is missing as spelled, so each name from the root on is matched without
    // regard to case. Once a directory is not found, the names after it are added as they were
    // given.
    for (const std::string& name : text::split(whole.substr(3), "\\")) place = entry_path(*place, name);
    return Reached{std::move(*place)};
}

// `D:\A\B.TXT` is split into the directory `d/A` below the drives directory and the name `B.TXT`.
// The parts in between must be spelled as on the disk; otherwise the directory has no status and
// `reach` takes over.
std::optional<Files::Reached> Files::reach_in_directory(const std::string& whole) const {
    const std::size_t last = whole.rfind('\\');
    // A root has no last name to look for.
    if (last + 1 >= whole.size()) return std::nullopt;
    // Anything reached through the drive's entry shows that the entry leads to a directory, which is what
    // makes it the drive's root; so the entry needs no look of its own.
    const std::string directory =
        entry_of(whole[0]) + text::replace_all(std::string_view(whole).substr(2, last - 2), "\\", "/");
    const std::string name = whole.substr(last + 1);
    std::string exact = directory + '/' + name;
    const auto look_for_exact = [&]() -> std::optional<Reached> {
        if (std::optional<FileStatus> found = system_.status(exact)) return Reached{exact, true, found};
        return std::nullopt;
    };
    // The suite writes many names in lower case that the disk has in capitals: where the directory's listing
    // tells, such a name is not looked for in its own spelling first.
    const bool is_listed_first = name == text::lower(name) && listings_.is_kept(directory);
    if (!is_listed_first) {
        if (std::optional<Reached> found = look_for_exact()) return found;
    }
    // The listing is asked with the directory's present status, so this look cannot be saved even
    // when a listing is kept.
    const std::optional<FileStatus> facts = directory_status(directory);
    if (!facts) return std::nullopt;

    const std::optional<Listings::Answer> listed = listings_.answer_if_kept(directory, *facts, name);
    if (!listed) {
        // The look for the exact spelling was put off in the hope of a listing. It has to be made
        // up for now, because `in_directory` takes it as known that this spelling is missing.
        if (is_listed_first) {
            if (std::optional<Reached> found = look_for_exact()) return found;
        }
        std::string entry = in_directory(directory, *facts, name);
        const bool is_missing = entry == exact;
        return Reached{std::move(entry), is_missing, std::nullopt};
    }
    // The listing is up to date, so a name that it does not hold needs no look.
    if (!listed->spelling) return Reached{std::move(exact), true, std::nullopt};
    std::string entry = directory + '/' + *listed->spelling;
    // A listing holds names and not statuses, so the entry itself is still looked at.
    if (std::optional<FileStatus> found = system_.status(entry))
        return Reached{std::move(entry), true, found};
    // Gone since, or a link that leads nowhere: the long way tells.
    return std::nullopt;
}

std::optional<std::string> Files::try_native(std::string_view path) const {
    std::optional<Reached> place = reach(path);
    return place ? std::optional(std::move(place->path)) : std::nullopt;
}

std::optional<FileStatus> Files::directory_status(const std::string& directory) const {
    // The empty string is the root of C when it has no entry, and stands for `/`.
    std::optional<FileStatus> facts = system_.status(directory.empty() ? "/" : directory);
    return facts && facts->is_directory ? facts : std::nullopt;
}

std::string Files::entry_path(const std::string& directory, const std::string& name) const {
    // The exact spelling comes first, so of two entries that differ in case alone the one that was
    // asked for wins.
    if (std::string exact = directory + '/' + name; system_.status(exact)) return exact;
    const std::optional<FileStatus> facts = directory_status(directory);
    return facts ? in_directory(directory, *facts, name) : directory + '/' + name;
}

std::string Files::in_directory(const std::string& directory, const FileStatus& status,
                                const std::string& name) const {
    const std::optional<std::string> spelled = listings_.spelling(directory, status, name);
    return directory + '/' + spelled.value_or(name);
}

// Throws for an unreachable drive but not for a missing file, whose path comes back with the last
// name as given. Callers that need the file to exist use `existing`.
std::string Files::native(std::string_view path) const {
    std::optional<std::string> place = try_native(path);
    if (!place) fail(Errc::invalid_path, "Cannot reach {}: there is no such drive", full(path));
    return std::move(*place);
}

// Both sides are resolved through links before they are compared, so a drive whose entry is a link
// is found by the place it leads to.
std::optional<std::string> Files::from_native(std::string_view native_path) const {
    const auto resolved = [](const std::filesystem::path& path) {
        std::error_code ignored;
        const std::string whole = std::filesystem::weakly_canonical(path, ignored);
        // The closing slash makes the comparison end at a whole name: `/mnt/d/` is no beginning of
        // `/mnt/dx/`.
        return whole.ends_with('/') ? whole : whole + '/';
    };
    const std::string place = resolved(native_path);
    // C is tried first and comes up again harmlessly in its turn. Without an entry of its own its
    // root is `/`, which begins each absolute path, so other drives get their turn when an entry
    // `c` leads elsewhere.
    for (const char drive : 'C' + drives()) {
        const std::string root = resolved(root_of(drive).value_or("") + '/');
        // With the root `/mnt/d/`, the place `/mnt/d/A/` becomes `D:\A/`, and `full` drops the
        // slash at the end.
        if (place.starts_with(root)) return full(drive + (":\\" + place.substr(root.size())));
    }
    return std::nullopt;
}

std::string Files::drives() const {
    std::string letters;
    for (char drive = 'A'; drive <= 'Z'; ++drive) {
        if (root_of(drive)) letters += drive;
    }
    return letters;
}

void Files::change_directory(std::string_view path) {
    // The test comes before the assignment, so a failure leaves the current directory as it was.
    if (!is_directory(path)) fail(Errc::invalid_path, "There is no directory {}", full(path));
    current_directory_ = full(path);
}

std::optional<std::string> Files::find(std::string_view path) const {
    std::optional<Place> found = find_place(path);
    return found ? std::optional(std::move(found->path)) : std::nullopt;
}

std::optional<Place> Files::find_place(std::string_view path) const {
    const auto file_at = [this](std::string_view candidate) -> std::optional<Place> {
        std::optional<Reached> reached = reach(candidate);
        if (!reached) return std::nullopt;
        // The status is taken before the next line moves the path out of `reached`, as `status_at`
        // may still need it.
        const std::optional<FileStatus> facts = status_at(*reached);
        Place found{full(candidate), std::move(reached->path), facts};
        return found.is_file() ? std::optional(std::move(found)) : std::nullopt;
    };
    if (std::optional<Place> found = file_at(path)) return found;
    // A path with a drive or from a root names one place, so it is not tried along the search
    // path. One such as `sub\X` is.
    if (has_drive(path) || path.starts_with('\\') || path.starts_with('/')) return std::nullopt;
    for (const std::string& directory : search_path) {
        if (std::optional<Place> found = file_at(path::join(directory, path))) return found;
    }
    return std::nullopt;
}

Place Files::place(std::string_view path) const {
    std::optional<Reached> reached = reach(path);
    if (!reached) fail(Errc::invalid_path, "Cannot reach {}: there is no such drive", full(path));
    const std::optional<FileStatus> facts = status_at(*reached);
    // The path is kept as it was given, unlike in `find_place`, which stores the full one. When
    // `open` falls back on a relative path, it is resolved against the current directory of that
    // time.
    return {std::string(path), std::move(reached->path), facts};
}

std::optional<FileStatus> Files::status(std::string_view path) const {
    const std::optional<Reached> place = reach(path);
    return place ? status_at(*place) : std::nullopt;
}

std::optional<FileStatus> Files::status_at(const Reached& place) const {
    // Seen without a status means known to be missing, which is an answer and needs no further
    // look.
    return place.is_seen ? place.status : system_.status(place.path);
}

bool Files::is_file(std::string_view path) const {
    const std::optional<FileStatus> facts = status(path);
    return facts && !facts->is_directory;
}

bool Files::is_directory(std::string_view path) const {
    const std::optional<FileStatus> facts = status(path);
    return facts && facts->is_directory;
}

// Compares the identity that the file system reports, not the paths. Two missing files are not the
// same place, even under one path.
bool Files::same_place(std::string_view first, std::string_view second) const {
    const std::optional<FileStatus> one = status(first);
    const std::optional<FileStatus> other = status(second);
    return one && other && one->id == other->id;
}

// Callers read the status without a test of their own, so a result must carry one, and it must be
// a directory's.
std::optional<Files::Reached> Files::reach_directory(std::string_view directory) const {
    std::optional<Reached> place = reach(directory);
    if (!place) return std::nullopt;
    place->status = status_at(*place);
    place->is_seen = true;
    if (!place->status || !place->status->is_directory) return std::nullopt;
    return place;
}

/// Hidden entries, those that begin with a point, are never listed.
bool Files::is_listed(std::string_view name, std::string_view pattern) {
    return !name.starts_with('.') && path::matches(name, pattern);
}

std::vector<DirectoryEntry> Files::list(std::string_view directory, std::string_view pattern,
                                        bool directories) const {
    std::vector<DirectoryEntry> entries;
    const std::optional<Reached> place = reach_directory(directory);
    if (!place) return entries;

    std::vector<std::string> names = listings_.names(place->path, *place->status, fixed_start(pattern));
    std::erase_if(names, [&](const std::string& name) { return !is_listed(name, pattern); });
    // In the order of the entries, so that an entry that cannot be looked at is the first such.
    std::ranges::sort(names, text::NameLess());
    // The statuses answer the names index by index, so `names` must not be sorted or thinned out
    // after this.
    const std::vector<std::optional<FileStatus>> statuses = system_.statuses(place->path, names);
    for (std::size_t each = 0; each < names.size(); ++each) {
        const std::optional<FileStatus>& facts = statuses[each];
        // An entry without a status, such as one deleted since the names were read, is left out
        // without an error.
        if (facts && facts->is_directory == directories)
            entries.push_back({*facts, names[each], path::join(directory, names[each])});
    }
    return entries;
}

std::vector<DirectoryEntry> Files::list_files(std::string_view directory, std::string_view pattern) const {
    return list(directory, pattern, false);
}

std::vector<ListedFile> Files::list_file_names(std::string_view directory, std::string_view pattern) const {
    std::vector<ListedFile> listed;
    const std::optional<Reached> place = reach_directory(directory);
    if (!place) return listed;

    // Read afresh, as a kept listing knows the names only.
    for (ListedEntry& entry : system_.entries(place->path)) {
        if (!is_listed(entry.name, pattern)) continue;
        // This asks whether the kind is known at all; the test after it reads the known value. An
        // entry of unknown kind is asked for its status, and skipped when it has none.
        if (!entry.is_directory) {
            const std::optional<FileStatus> facts = system_.status(place->path + '/' + entry.name);
            if (!facts) continue;
            entry.is_directory = facts->is_directory;
        }
        if (!*entry.is_directory) {
            // The path is made first, since the next line moves the name away.
            std::string path = path::join(directory, entry.name);
            listed.push_back({std::move(entry.name), std::move(path)});
        }
    }
    std::ranges::sort(listed, text::NameLess(), &ListedFile::name);
    return listed;
}

std::vector<std::string> Files::names(std::string_view directory, std::string_view start) const {
    const std::optional<Reached> place = reach_directory(directory);
    if (!place) return {};
    return listings_.names(place->path, *place->status, start);
}

std::vector<DirectoryEntry> Files::list_directories(std::string_view directory,
                                                    std::string_view pattern) const {
    return list(directory, pattern, true);
}

std::uint64_t Files::free_space(std::string_view path) const {
    return system_.free_space(native(path));
}

std::unique_ptr<File> Files::open(std::string_view path, Access access) const {
    return system_.open(native(path), access, full(path));
}

std::unique_ptr<File> Files::open(const Place& place, Access access) const {
    try {
        return system_.open(place.native, access, full(place.path));
    } catch (const Error& error) {
        // A file that is gone may have been replaced under another spelling, so its path is looked
        // up anew. Any other failure, such as denied access, goes to the caller unchanged.
        if (error.code() != Errc::file_not_found) throw;
    }
    return open(place.path, access);
}

std::string Files::read(std::string_view path) const {
    if (is_directory(path)) fail(Errc::access_denied, "Cannot read {}: it is a directory", full(path));
    return open(path)->read_all();
}

void Files::write(std::string_view path, std::string_view bytes) const {
    Replacement replacement(*this, path);
    replacement.append(bytes);
    replacement.commit();
}

void Files::copy(std::string_view from, std::string_view to) const {
    // The source is opened before anything is written, so a missing one fails without touching the
    // target's directory.
    const std::unique_ptr<File> source = open(from);
    Replacement replacement(*this, to);
    copy_content(*source, replacement.file());
    replacement.commit();
}

void Files::rename(std::string_view from, std::string_view to) const {
    // An existing target is found in any case, so a rename to `REPORT.TXT` replaces `Report.txt`
    // rather than lying beside it.
    system_.rename(native(from), native(to));
}

std::optional<std::string> Files::existing(std::string_view path) const {
    std::optional<Reached> place = reach(path);
    if (!place || !status_at(*place)) return std::nullopt;
    return std::move(place->path);
}

bool Files::remove(std::string_view path) const {
    const std::optional<std::string> place = existing(path);
    if (place) system_.remove(*place);
    return place.has_value();
}

bool Files::remove_soon(std::string_view path) const {
    const std::optional<std::string> place = existing(path);
    if (place) system_.remove_soon(*place);
    return place.has_value();
}

// For `C:\A\B` with neither there, it makes A and syncs `C:\`, then makes B and syncs `C:\A`. Each
// new entry is thus durable in its parent before the next level is begun.
bool Files::make_directory(std::string_view path) const {
    const std::string whole = full(path);
    if (is_directory(whole)) return false;
    const std::string parent = path::directory(whole);
    // A root is its own parent, which ends the recursion.
    if (parent != whole) make_directory(parent);
    system_.make_directory(native(whole));
    sync_directory(parent);
    return true;
}

void Files::sync_directory(std::string_view path) const {
    system_.sync_directory(native(path));
}

// The members are built in the order of their declaration, each from the one before, so that order
// must stay. The file lies in its target's directory because a rename replaces a file in one step
// only within one file system.
Replacement::Replacement(const Files& files, std::string_view path)
    : system_(files.system()),
      target_(files.native(path)),
      aside_(native_directory(target_) + "/." + unique_name()),
      file_(system_.open(aside_, Access::create_new, files.full(path))) {}

Replacement::~Replacement() {
    // Covers an error at any point before the rename has succeeded; after it, the name aside is no
    // longer this object's to delete.
    if (!committed_) attempt([this] { system_.remove(aside_); });
}

void Replacement::append(std::string_view bytes) {
    // The offset counts only what came through here. Bytes written by way of `file()` do not move
    // it, so the two ways must not be mixed in one replacement.
    file_->write(appended_, bytes);
    appended_ += bytes.size();
}

void Replacement::close() {
    // A second call finds no file and does nothing, so `put_in_place` may follow an earlier close.
    // `append` and `file()` must not be used once the file is closed.
    if (file_) file_->sync();
    file_.reset();
}

void Replacement::close_unsynced() {
    if (file_) file_->start_write_back();
    file_.reset();
}

void Replacement::commit() {
    put_in_place();
    system_.sync_directory(native_directory(target_));
}

void Replacement::put_in_place() {
    // Media without permissions of their own refuse this, and need none.
    if (const auto old = system_.status(target_))
        attempt([&] { system_.set_permissions(aside_, old->permissions); });
    // The content has to be on the disk before the name leads to it, or a crash could leave the
    // new name with incomplete content. After `close_unsynced` this does nothing, and the caller's
    // own sync takes its place.
    close();
    system_.rename(aside_, target_);
    // Set last, so that a failed rename still has the file aside deleted by the destructor.
    committed_ = true;
}

void Replacement::remove_abandoned(const Files& files, std::string_view directory) {
    const std::string place = files.native(directory) + '/';
    for (const std::string& name : files.names(directory, "._")) {
        // Matches the form of the names written aside: a point, an underscore and nine more
        // characters, without lower case. `._1A2B3C4D5` fits, while `._notes.txt` is just as long
        // but stays for its small letters.
        const bool is_aside = name.size() == 11 && name.starts_with("._") &&
                              text::is_identifier(name.substr(1)) && name == text::upper(name);
        if (is_aside) files.system().remove(place + name);
    }
}

std::string native_directory(std::string_view native_path) {
    // `/a/b` gives `/a`. For `/b` the last slash is at index 0, and the minimum of 1 keeps it,
    // giving `/` instead of an empty string.
    return std::string(native_path.substr(0, std::max<std::size_t>(native_path.rfind('/'), 1)));
}

}  // namespace virmo::host
