#pragma once

#include "platform/db/schema.h"
#include "platform/host/files.h"

/// What the writer and the reader of a set of diskettes agree on.
namespace virmo::backup {

constexpr std::uint32_t diskette_volume_size = 1'400'000;

/// Whether the path lies on drive A: or B:.
bool is_on_diskette(const host::Files& files, std::string_view path);

/// Diskettes are numbered with one character: "1" to "9", then "*", then "1" again.
std::string next_diskette(std::string_view number);

/// The path of the table that lists the files of one diskette.
std::string file_list_in(std::string_view directory);
db::Fields file_list_fields();

}  // namespace virmo::backup
