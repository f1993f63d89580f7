/*
 * Takes the suite's paths apart and puts them together purely as text. `name_start` and
 * `extension_start` find the two cuts on which the splitting functions rest, so `directory` and
 * `name` part a path at the same place. Comparisons of names ignore case.
 */
#include "platform/host/path.h"

#include <algorithm>

#include "platform/base/text.h"

namespace virmo::host::path {
namespace {

constexpr auto npos = std::string_view::npos;

std::size_t name_start(std::string_view path) {
    const std::size_t separator = path.find_last_of("\\/");
    if (separator != npos) return separator + 1;
    // "D:X" has no separator, yet its name begins after the drive, at 2.
    return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

/// Where the point of the extension stands; the end when there is none.
std::size_t extension_start(std::string_view path) {
    const std::size_t point = path.rfind('.');
    // A point before the name belongs to a directory: in "A.B\C" it stands at 1 and the name
    // begins at 4, so there is no extension.
    return point == npos || point < name_start(path) ? path.size() : point;
}

}  // namespace

std::string join(std::string_view directory, std::string_view name) {
    std::string result;
    result.reserve(directory.size() + 1 + name.size());
    result.append(directory);
    if (!result.empty() && result.back() != '\\' && result.back() != '/') result += '\\';
    return result.append(name);
}

std::string directory(std::string_view path) {
    std::string_view head = path.substr(0, name_start(path));
    // A root keeps its separator, since "D:" and "D:\" are different places: "D:\X" gives "D:\",
    // but "D:\A\X" gives "D:\A".
    const bool is_root = head.size() == 1 || (head.size() <= 3 && text::contains(head, ":"));
    if (!head.empty() && !is_root) head.remove_suffix(1);
    return std::string(head);
}

std::string name(std::string_view path) {
    return std::string(path.substr(name_start(path)));
}

std::string stem(std::string_view path) {
    return name(path.substr(0, extension_start(path)));
}

std::string extension(std::string_view path) {
    // Without an extension the start plus one lies past the end, where `substr` would throw.
    return std::string(path.substr(std::min(extension_start(path) + 1, path.size())));
}

std::string with_extension(std::string_view path, std::string_view extension) {
    const std::string_view stem = path.substr(0, extension_start(path));
    std::string result;
    result.reserve(stem.size() + 1 + extension.size());
    return result.append(stem).append(1, '.').append(extension);
}

std::string with_default_extension(std::string_view path, std::string_view extension) {
    // A closing point counts as an extension, though an empty one, so "NAME." stays as it is.
    return extension_start(path) == path.size() ? with_extension(path, extension) : std::string(path);
}

std::string relative(std::string_view from_directory, std::string_view to) {
    const std::vector<std::string> from_names = text::list_items(from_directory, "\\");
    const std::vector<std::string> to_names = text::list_items(to, "\\");
    const auto [from_rest, to_rest] = std::ranges::mismatch(from_names, to_names, text::equal_ignoring_case);
    // Not even the first part is shared, so no relative way exists.
    if (from_rest == from_names.begin()) return std::string(to);

    // One step up for each part of `from_directory` that is not shared: from "D:\A\B" to
    // "D:\A\C\X" the way is "..\C\X".
    std::vector<std::string> steps(from_names.end() - from_rest, "..");
    steps.insert(steps.end(), to_rest, to_names.end());
    return text::join(steps, "\\");
}

std::string seen_from(std::string_view directory, std::string_view way) {
    const bool is_rooted = way.starts_with('\\') || way.starts_with('/') || text::contains(way, ":");
    return is_rooted ? std::string(way) : join(directory, way);
}

bool is_bare_name(std::string_view name) {
    // Where `char` is signed, the bytes of letters beyond ASCII are negative; without the test for
    // 0 they would pass for control characters.
    const auto forbidden = [](char c) { return c == '\\' || c == '/' || c == ':' || (c >= 0 && c < ' '); };
    // Trimmed for the comparisons only, so that ".." with blanks around it is refused too.
    const std::string_view trimmed = text::trim_view(name);
    return !trimmed.empty() && trimmed != "." && trimmed != ".." && std::ranges::none_of(name, forbidden);
}

bool matches(std::string_view name, std::string_view pattern) {
    // A closing ".*" also matches a name without an extension.
    if (pattern.ends_with(".*") && !text::contains(name, ".")) pattern.remove_suffix(2);
    return text::fits_pattern(text::lower(name), text::lower(pattern), '*', '?');
}

}  // namespace virmo::host::path
