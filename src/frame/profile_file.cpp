/*
 * Reads a profile file into a list of lines and edits that list. `value` and `set` both locate
 * their line through `find`; changes stay in memory until `save` writes all lines back, so a `set`
 * without it is lost. Lines that were not set are kept as read, apart from their line ends, which
 * `save` writes as CR LF.
 */
#include "frame/profile_file.h"

#include "platform/base/code_page.h"
#include "platform/base/text.h"

namespace virmo::frame {

namespace {

// A line end inside a value would start a line of its own, which `find` could take for another key
// or section.
std::string on_one_line(std::string_view content) {
    return text::join(text::lines(content), " ");
}

bool same_name(std::string_view stored, std::string_view sought) {
    return text::equal_ignoring_case(text::trim_view(stored), text::trim_view(sought));
}

}  // namespace

ProfileFile::ProfileFile(const host::Files& files, std::string path) : files_(files), path_(std::move(path)) {
    if (files.is_file(path_)) lines_ = text::lines(CodePage::windows().decode(files.read(path_)));
}

// Searches only the first section of that name. Without the key, the place is just behind the
// section's last line that is not blank: for "[A]", "x=1", "", "[B]", a new key in A gets index 2,
// ahead of the blank line.
ProfileFile::Place ProfileFile::find(std::string_view section, std::string_view key) const {
    Place place{.line = lines_.size()};
    for (std::size_t at = 0; at < lines_.size(); ++at) {
        const std::string_view line = text::trim_view(lines_[at]);
        if (line.starts_with('[')) {
            if (place.has_section) break;
            // Without a closing bracket the length runs past the end and `substr` cuts it there,
            // so "[name" still counts as a heading.
            place.has_section = same_name(line.substr(1, line.rfind(']') - 1), section);
        } else if (const std::size_t equals = line.find('=');
                   place.has_section && equals != line.npos && same_name(line.substr(0, equals), key)) {
            return {at, true, true};
        }
        if (place.has_section && !line.empty()) place.line = at + 1;
    }
    return place;
}

std::string ProfileFile::value(std::string_view section, std::string_view key) const {
    const Place place = find(section, key);
    // Has to precede the indexing, since without a key the line may be one past the end.
    if (!place.has_key) return {};
    const std::string& line = lines_[place.line];
    // Split at the first "=", so "k=a=b" gives "a=b".
    return text::trim(line.substr(line.find('=') + 1));
}

void ProfileFile::set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string line = on_one_line(fmt::format("{}={}", key, value));
    const Place place = find(section, key);
    if (place.has_key) {
        // The whole line is replaced, so the key takes the caller's spelling and blanks around "="
        // go.
        lines_[place.line] = line;
    } else if (place.has_section) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(place.line), line);
    } else {
        lines_.push_back(on_one_line(fmt::format("[{}]", text::trim_view(section))));
        lines_.push_back(line);
    }
}

void ProfileFile::save() const {
    files_.write(path_, CodePage::windows().encode_nearest(text::join(lines_, "\r\n") + "\r\n"));
}

}  // namespace virmo::frame
