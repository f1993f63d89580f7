#pragma once

#include "platform/runtime/runtime.h"

/// The list of the installation's companies: the file `firmy.mem`, worked on as the cursor `firmy`. Its key
/// is `adresar`; `druh` "J" is single-entry bookkeeping; `nsql` 2 puts the data on `sqlserver`, reached as
/// `sqluser` with `sqlpass`. The file is replaced whole, so the later of two saves wins.
namespace virmo::frame {

/// Loads the list into a new cursor `firmy`, selected and row-buffered. Without a file the cursor is empty.
db::Cursor& nacitajzoznam(runtime::Runtime& runtime);

/// Saves the cursor `firmy`, which stays open. Rows without a key are deleted first.
void zapiszoznam(runtime::Runtime& runtime);

/// Saves a list of one first company: its key, users, bookkeeping kind and name. Closes the cursor `firmy`.
void zapiszoznam(runtime::Runtime& runtime, std::string_view ladresar, std::string_view lmeno,
                 std::string_view ldruh, std::string_view lfirma);

}  // namespace virmo::frame
