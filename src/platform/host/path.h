#pragma once

#include <string>
#include <string_view>

/// The suite's paths, such as `D:\ZALOHA\FIRMA`, as texts. Either slash separates. Nothing here looks at the
/// disk.
namespace virmo::host::path {

/// The two with one backslash between them; the name alone when the directory is empty.
std::string join(std::string_view directory, std::string_view name);

/// What stands before the last name, without its backslash unless it is a root. Empty for a bare name.
std::string directory(std::string_view path);
/// The last name, with its extension.
std::string name(std::string_view path);
/// The last name without its extension.
std::string stem(std::string_view path);
/// Without the point; empty when there is none.
std::string extension(std::string_view path);
/// The path with its extension replaced or added.
std::string with_extension(std::string_view path, std::string_view extension);
/// The path with the extension added when it has none.
std::string with_default_extension(std::string_view path, std::string_view extension);

/// The way from one full path, a directory, to another; the other as it is when it lies on another drive.
std::string relative(std::string_view from_directory, std::string_view to);

/// Where a way leads from a directory. A way that has a drive or begins at the root stands as it is.
std::string seen_from(std::string_view directory, std::string_view way);

/// Whether a name that came from outside names something directly in a directory and can lead nowhere else.
bool is_bare_name(std::string_view name);

/// Compares a name with a pattern of "*" and "?", ignoring case. "*.*" matches every name.
bool matches(std::string_view name, std::string_view pattern);

}  // namespace virmo::host::path
