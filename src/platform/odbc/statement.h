#pragma once

#include "platform/odbc/connection.h"

namespace virmo::odbc {

class RowReader;

/// A statement that runs many times, or whose rows are too many to hold at once. Until its rows are read to
/// the end, the connection takes no other statement. It must not outlive the connection.
class Statement : Pinned {
public:
    enum class Use { repeatedly, once };

    /// For repeated use the statement is prepared on the server.
    Statement(Connection& connection, std::string_view sql, Use use = Use::repeatedly);
    ~Statement();

    /// Runs it to its end, dropping any rows. Gives the number of rows that it changed.
    std::int64_t execute(const Tuple& parameters = {});

    /// Runs it up to its first result, for `columns` and `fetch`.
    void open(const Tuple& parameters = {});
    const std::vector<Column>& columns() const { return columns_; }
    /// The next row; false after the last.
    bool fetch(Tuple& row);

private:
    void start(const Tuple& parameters);
    std::int64_t finish();

    std::unique_ptr<Handle> handle_;
    std::u16string sql_;
    Use use_;
    std::vector<Column> columns_;
    std::unique_ptr<RowReader> reader_;
};

}  // namespace virmo::odbc
