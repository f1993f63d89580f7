#pragma once

#include <string>

#include "platform/base/value.h"

namespace virmo::odbc {

/// The server's types, as far as they differ for us.
enum class SqlType {
    bit,
    integer,  ///< up to 32 bits
    numeric,
    money,
    floating,
    date,
    date_time,
    fixed_text,  ///< filled up with blanks
    varying_text,
    long_text,
    binary,
    long_binary,
    row_version,  ///< eight bytes that the server changes with every write of the row
};

/// A column of a result or of a table.
struct Column {
    std::string name;
    SqlType type = SqlType::fixed_text;
    /// Characters, bytes or digits.
    int size = 0;
    int places = 0;
    bool nullable = true;
    /// The server numbers the rows in it.
    bool identity = false;

    /// False for the columns that the server fills itself.
    bool is_writable() const { return !identity && type != SqlType::row_version; }
    /// Such a column cannot be compared, sorted or fetched in blocks.
    bool is_long() const { return type == SqlType::long_text || type == SqlType::long_binary; }
    /// The type as a statement declares it: "NUMERIC(12,2)". Texts are declared as Unicode.
    std::string declared_type() const;

    friend bool operator==(const Column&, const Column&) = default;
};

}  // namespace virmo::odbc
