#pragma once

#include <string>
#include <vector>

#include "platform/odbc/column.h"
#include "platform/odbc/handle.h"

namespace virmo::odbc {

/// The columns of the statement's current result; none when that is no query's.
std::vector<Column> describe_result(const Handle& statement);

/// Reads a result in blocks of rows. Drivers hand a long value over only in pieces, row by row and after the
/// last bound column, so a result that has one is read that way from that column on.
class RowReader : Pinned {
public:
    RowReader(const Handle& statement, const std::vector<Column>& columns);
    ~RowReader();

    /// False after the last row.
    bool next(std::vector<Value>& row);

private:
    /// One column of a block.
    struct Buffer {
        std::size_t width;
        std::string bytes;
        std::vector<SQLLEN> lengths;
    };

    void bind(std::size_t count, std::size_t rows);
    Value bound_value(std::size_t column) const;
    Value unbound_value(std::size_t column);

    const Handle& statement_;
    const std::vector<Column>& columns_;
    std::vector<Buffer> buffers_;
    std::string piece_;
    SQLULEN rows_in_block_ = 0;
    SQLULEN row_ = 0;
};

}  // namespace virmo::odbc
