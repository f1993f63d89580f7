#pragma once

#include <sqlite3.h>

namespace virmo::test::server {

/// Teaches a connection to SQLite the server's functions, and its collation under the name `server`: neither
/// case nor trailing blanks count. A function's `Refusal` becomes the error text "<state>|<text>".
void define_functions(sqlite3* database);

}  // namespace virmo::test::server
