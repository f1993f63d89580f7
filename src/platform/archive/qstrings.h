#pragma once

#include "platform/host/files.h"

/// The suite's cipher for the users' passwords and for settings files.
namespace virmo::archive::qstrings {

/// Enciphers a text into one of as many characters. Every visible character of code page 1250 becomes another
/// such character and the rest, blanks among them, stay: the result fits and survives any column that the
/// text would.
std::string q_encrypt(std::string_view text, std::string_view key);
/// The way back. Blanks around the text make no difference and stay.
std::string q_decrypt(std::string_view text, std::string_view key);

/// Enciphers a file in place. One that is enciphered already stays as it is.
void q_fencrypt(const host::Files& files, std::string_view path, std::string_view key);
/// Deciphers a file in place. A plain file stays as it is; so does one that is damaged or was enciphered with
/// another key, which is a `damaged_file` error.
void q_fdecrypt(const host::Files& files, std::string_view path, std::string_view key);

}  // namespace virmo::archive::qstrings
