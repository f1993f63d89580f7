#pragma once

#include "platform/runtime/runtime.h"

/// The installation's users: the records in `uzivatel.mem`, their pictures in `uzivimg.dbf`, and the copy
/// without passwords in `uzivatel.xml`. The cursors always hold the passwords as typed; `lencrypt` says that
/// the file holds them enciphered.
namespace virmo::frame {

/// Loads all users with their pictures into a new, row-buffered cursor `login`.
db::Cursor& nacitajuser(runtime::Runtime& runtime, bool lencrypt);

/// Loads the users into a new cursor `aplogin`, those without access to the application marked deleted. The
/// application's letter `lenapl` is by default that of the running one.
db::Cursor& nacitajuser(runtime::Runtime& runtime, bool lencrypt, const std::optional<std::string>& lenapl);

/// Saves the cursor `login` into the three files and makes the users' profile directories. A cursor without
/// any row saves nothing.
void zapisuser(runtime::Runtime& runtime, bool lencrypt);

/// Saves a list of one first user: the log-in name, the full name and the letters of the applications.
void zapisuser(runtime::Runtime& runtime, bool lencrypt, std::string_view lusername, std::string_view lmeno,
               std::string_view lpristup);

/// Writes `uzivatel.xml` from the cursor `login` and makes the users' profile directories.
void zapuserxml(runtime::Runtime& runtime);

}  // namespace virmo::frame
