#pragma once

#include "platform/host/files.h"

namespace virmo::frame {

/// A profile file: sections headed "[name]" with lines "key=value", in code page 1250. The case of names does
/// not count. What it is not asked to change, comments included, stays as it is.
class ProfileFile {
public:
    /// A file that does not exist is empty; one that cannot be read is an `Error`.
    ProfileFile(const host::Files& files, std::string path);

    /// Trimmed; empty when there is no such key.
    std::string value(std::string_view section, std::string_view key) const;
    /// Adds the section and the key as needed. Line ends in any of the three become blanks.
    void set(std::string_view section, std::string_view key, std::string_view value);
    /// Leaves the old file or the new one, whatever happens.
    void save() const;

private:
    /// The line of the key or, when there is none, the place for it.
    struct Place {
        std::size_t line = 0;
        bool has_section = false;
        bool has_key = false;
    };
    Place find(std::string_view section, std::string_view key) const;

    const host::Files& files_;
    std::string path_;
    std::vector<std::string> lines_;
};

}  // namespace virmo::frame
