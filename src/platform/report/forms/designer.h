#pragma once

#include <string_view>

namespace virmo::db {
class Session;
}

namespace virmo::report {

/// Opens a definition file in the designer and returns when the window is closed: true when changes were
/// saved. The protection marks of items and bands are honoured. Throws when the file cannot be read.
bool design(db::Session& session, std::string_view path);

}  // namespace virmo::report
