#pragma once

#include "platform/host/files.h"

/// ZIP files. One that is written is on the disk on return; after a failure the older file is still there.
namespace virmo::archive {

/// The archive is encrypted with another password than the one given.
class WrongPassword : public Error {
public:
    explicit WrongPassword(const std::string& text) : Error(Errc::access_denied, text) {}
};

/// Packs the files that match the pattern in a directory and in all below it, except the archive itself. A
/// password that is not empty encrypts them with AES-128. False, and no archive, when there is no such file.
bool pack_zip(const host::Files& files, std::string_view archive, std::string_view directory,
              std::string_view pattern, const std::string& password);

/// Gives the paths of the files. No file of the directory is replaced before every entry was read and found
/// sound; an entry that leads out of it is an `Error`. Throws `WrongPassword`.
std::vector<std::string> unpack_zip(const host::Files& files, std::string_view archive,
                                    std::string_view directory, const std::string& password);

/// The per-file packer: one file into one packed file, a ZIP file of a single entry.
void q_pack(const host::Files& files, std::string_view source, std::string_view packed);
/// Turns a file of `q_pack` back.
void q_unpack(const host::Files& files, std::string_view packed, std::string_view target);

}  // namespace virmo::archive
