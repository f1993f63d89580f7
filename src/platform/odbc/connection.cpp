#include "platform/odbc/connection.h"

#include "platform/base/text.h"
#include "platform/odbc/handle.h"
#include "platform/odbc/statement.h"

namespace virmo::odbc {
namespace {

/// A server that does not answer must not hold an unattended program for ever.
constexpr SQLULEN login_timeout_seconds = 15;

void set_autocommit(const Handle& connection, SQLULEN mode) {
    connection.check(SQLSetConnectAttrW(connection.get(), SQL_ATTR_AUTOCOMMIT, as_attribute(mode), 0));
}

}  // namespace

Connection::Connection(const Login& login) : environment_(std::make_unique<Handle>(SQL_HANDLE_ENV, nullptr)) {
    environment_->check(
        SQLSetEnvAttr(environment_->get(), SQL_ATTR_ODBC_VERSION, as_attribute(SQL_OV_ODBC3), 0));
    handle_ = std::make_unique<Handle>(SQL_HANDLE_DBC, environment_.get());
    SQLSetConnectAttrW(handle_->get(), SQL_ATTR_LOGIN_TIMEOUT, as_attribute(login_timeout_seconds), 0);

    std::u16string keys = to_wide(login.connection_string());
    const SQLRETURN status = SQLDriverConnectW(handle_->get(), nullptr, characters(keys), SQL_NTS, nullptr, 0,
                                               nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(status)) throw handle_->last_error(login.password);
}

Connection::~Connection() {
    SQLDisconnect(handle_->get());
}

std::int64_t Connection::execute(std::string_view sql, const Tuple& parameters) {
    return Statement(*this, sql, Statement::Use::once).execute(parameters);
}

Result Connection::query(std::string_view sql, const Tuple& parameters) {
    Statement statement(*this, sql, Statement::Use::once);
    statement.open(parameters);

    Result result{statement.columns(), {}};
    for (Tuple row; statement.fetch(row);) result.rows.push_back(std::move(row));
    return result;
}

Value Connection::scalar(std::string_view sql, const Tuple& parameters) {
    const Result result = query(sql, parameters);
    return result.rows.empty() ? Value() : result.rows.front().front();
}

void Connection::use(std::string_view database) {
    execute("USE " + identifier(database));
}

void Connection::create_database(std::string_view database) {
    execute("CREATE DATABASE " + identifier(database));
}

bool Connection::has_table(const TableName& table) {
    const TableName catalogue("sysobjects", table.database);
    return scalar("SELECT COUNT(*) FROM " + catalogue.sql() + " WHERE name = ?", {table.table}).integer() > 0;
}

std::vector<Column> Connection::columns(const TableName& table) {
    return query("SELECT TOP 0 * FROM " + table.sql()).columns;
}

std::vector<std::string> Connection::primary_key(std::string_view table) {
    constexpr std::size_t column_name = 3;
    std::vector<std::string> names;
    for (const Tuple& row : query("EXECUTE sp_pkeys ?", {table}).rows)
        names.push_back(row[column_name].text());
    return names;
}

Transaction::Transaction(Connection& connection)
    : connection_(connection), is_inner_(connection.in_transaction_) {
    if (is_inner_) return;
    set_autocommit(*connection.handle_, SQL_AUTOCOMMIT_OFF);
    connection.in_transaction_ = true;
    connection.is_doomed_ = false;
}

Transaction::~Transaction() {
    if (is_inner_) {
        if (open_) connection_.is_doomed_ = true;
        return;
    }
    if (open_) attempt([this] { end(false); });
    connection_.in_transaction_ = connection_.is_doomed_ = false;
}

void Transaction::commit() {
    if (is_inner_) {
        open_ = false;
        return;
    }
    if (connection_.is_doomed_) {
        end(false);
        fail(Errc::transaction, "A part of the transaction failed, so none of it was kept");
    }
    end(true);
}

void Transaction::end(bool keep) {
    // Returning to autocommit commits what is pending, so it must not follow a rollback that failed.
    const Handle& handle = *connection_.handle_;
    handle.check(SQLEndTran(SQL_HANDLE_DBC, handle.get(), keep ? SQL_COMMIT : SQL_ROLLBACK));
    open_ = false;
    set_autocommit(handle, SQL_AUTOCOMMIT_ON);
}

}  // namespace virmo::odbc
