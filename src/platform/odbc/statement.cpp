#include "platform/odbc/statement.h"

#include <algorithm>

#include "platform/odbc/bound_parameters.h"
#include "platform/odbc/row_reader.h"

namespace virmo::odbc {

Statement::Statement(Connection& connection, std::string_view sql, Use use)
    : handle_(std::make_unique<Handle>(SQL_HANDLE_STMT, connection.handle_.get())),
      sql_(to_wide(sql)),
      use_(use) {
    if (use_ == Use::repeatedly) handle_->check(SQLPrepareW(handle_->get(), characters(sql_), SQL_NTS));
}

Statement::~Statement() = default;

std::int64_t Statement::execute(const Tuple& parameters) {
    start(parameters);
    return finish();
}

void Statement::open(const Tuple& parameters) {
    start(parameters);
    do {
        columns_ = describe_result(*handle_);
    } while (columns_.empty() && handle_->check(SQLMoreResults(handle_->get())));
    if (!columns_.empty()) reader_ = std::make_unique<RowReader>(*handle_, columns_);
}

bool Statement::fetch(Tuple& row) {
    if (!reader_) return false;
    if (reader_->next(row)) return true;

    reader_.reset();
    finish();
    return false;
}

void Statement::start(const Tuple& parameters) {
    reader_.reset();
    SQLFreeStmt(handle_->get(), SQL_CLOSE);

    const BoundParameters bound(*handle_, parameters);
    handle_->check(use_ == Use::repeatedly ? SQLExecute(handle_->get())
                                           : SQLExecDirectW(handle_->get(), characters(sql_), SQL_NTS));
}

/// The server reports a batch or a procedure step by step, its errors too, and abandons the steps whose
/// reports nobody takes. A backup that is not followed to its end is never made.
std::int64_t Statement::finish() {
    std::int64_t changed = 0;
    do {
        SQLLEN count = 0;
        if (SQL_SUCCEEDED(SQLRowCount(handle_->get(), &count))) changed += std::max<SQLLEN>(count, 0);
    } while (handle_->check(SQLMoreResults(handle_->get())));
    return changed;
}

}  // namespace virmo::odbc
