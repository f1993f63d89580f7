#pragma once

#include <sqlext.h>

#include <string>

#include "support/sql_server/driver/types.h"

namespace virmo::test::server {

/// Memory of the application's that holds a parameter or takes a column.
struct Buffer {
    SQLSMALLINT type = 0;
    char* bytes = nullptr;
    SQLLEN capacity = 0;
    SQLLEN* length = nullptr;

    /// The parameter in it, declared to the server as `declared`.
    Value read(SQLSMALLINT declared) const;
    /// Writes as much as fits of a value from byte `done` on, and counts `done` on. False when more is left.
    bool write(const Value& value, std::size_t& done) const;
};

/// A text that the application passed; `length` counts characters or is SQL_NTS.
std::string read_text(const SQLWCHAR* text, SQLLEN length);
/// Gives the length in characters.
SQLSMALLINT write_text(const std::string& text, void* to, SQLLEN capacity_in_characters);

}  // namespace virmo::test::server
