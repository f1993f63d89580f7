// The functions that the driver manager calls. They keep the rules of the server's own driver: one open
// result to a connection, a batch that goes on only as its results are taken, and long values read only row
// by row and in the order of the columns.

#include <deque>

#include "support/sql_server/driver/buffers.h"
#include "support/sql_server/driver/session.h"

using namespace virmo;
using namespace virmo::test::server;

namespace {

// What the application holds as an opaque handle. The destructor is virtual because
// `SQLFreeHandle` deletes through this base, whatever the kind. The diagnosis is that of the
// latest call that went through `on`.
struct Handle {
    virtual ~Handle() = default;
    std::optional<Refusal> diagnosis;
};

// A connection. The session is empty until connecting succeeds, and `busy_with` names the command
// whose results still occupy the connection.
struct Link : Handle {
    std::optional<Session> session;
    const Handle* busy_with = nullptr;
};

// A statement with its bindings and the state of its running batch. It refers to its connection
// and releases it when destroyed, so it must be freed before the connection is.
struct Command : Handle {
    explicit Command(Link& link) : link(link) {}
    ~Command() override { close(); }

    int start();
    int next_result();
    int fetch();
    int read(std::size_t column, const Buffer& buffer);
    void close();

    Link& link;
    std::string sql;
    // Ordered by number, which puts the arguments in the order of their markers. The memory is the
    // application's and is read when the statement starts.
    std::map<int, std::pair<Buffer, SQLSMALLINT>> parameters;
    std::map<std::size_t, Buffer> columns;
    std::size_t block_size = 1;
    SQLULEN* rows_fetched = nullptr;

    // Kept for the whole batch, since later statements run only when their results are asked for.
    std::vector<Value> arguments;
    // The statements of the batch that have not run yet.
    std::deque<Tokens> pending;
    Answer answer;
    // Set by a fault of the session: the link is to break while rows are being fetched.
    bool breaks_in_fetch = false;
    // Index of the first row not fetched yet; the current row is the one before it.
    std::size_t next_row = 0;
    // The lowest column number that `read` still accepts in this row, counted from 1.
    std::size_t column_read = 0;
    // How much of that column has been delivered, in encoded bytes.
    std::size_t bytes_read = 0;
};

int Command::start() {
    // This holds for the command itself too: its results must be read to the end or closed before
    // it can start again.
    if (link.busy_with != nullptr)
        throw Refusal{"HY000", "Connection is busy with results for another command"};
    arguments.clear();
    for (const auto& [number, parameter] : parameters)
        arguments.push_back(parameter.first.read(parameter.second));
    // Logs the batch and may throw, so a refused batch has run none of its statements.
    breaks_in_fetch = link.session->receive(sql, arguments);

    const std::vector<Tokens> batch = read_batch(sql);
    pending.assign(batch.begin(), batch.end());
    // An ordinary batch runs its first statement at once. Here the progress message comes first,
    // and the statement waits for the first call of `next_result`.
    if (!text::contains_ignoring_case(sql, "sqlzaloha")) return next_result();

    diagnosis = Refusal{"01000", "10 percent processed."};
    return SQL_SUCCESS_WITH_INFO;
}

// Drops the previous result and runs one more statement. For "UPDATE ...; SELECT ..." the start
// runs the update and keeps the connection busy, the next call runs the select, and the one after
// that gives SQL_NO_DATA and frees the connection. A lone update leaves it free at once.
int Command::next_result() {
    answer = {};
    next_row = 0;
    // Releases nothing but its own claim, so closing an idle command does not free a connection
    // that another one is using.
    if (link.busy_with == this) link.busy_with = nullptr;
    if (pending.empty()) return SQL_NO_DATA;

    // Taken off the queue before it runs, so a statement that fails is not run again by the next
    // call.
    const Tokens statement = std::move(pending.front());
    pending.pop_front();
    answer = link.session->run(statement, arguments);
    if (!answer.columns.empty() || !pending.empty()) link.busy_with = this;
    return SQL_SUCCESS;
}

// Delivers the next block into the bound columns. With blocks of 100, a result of 250 rows gives
// 100, 100, 50 and then SQL_NO_DATA with a count of 0.
int Command::fetch() {
    // The break waits for the second fetch, so that the application already has some rows; an
    // empty result breaks at the first.
    if (breaks_in_fetch && (next_row > 0 || answer.rows.empty())) link.session->break_link();

    const std::size_t count = std::min(block_size, answer.rows.size() - next_row);
    bool whole = true;
    for (std::size_t row = 0; row < count; ++row) {
        // A copy of the binding is moved, not the binding itself. Values of a column lie
        // `capacity` bytes apart: with 20, row 3 of the block starts at byte 60.
        for (auto [column, buffer] : columns) {
            buffer.bytes += static_cast<SQLLEN>(row) * buffer.capacity;
            buffer.length += row;
            // A bound value starts from its first byte and is not continued later; if it is cut,
            // the whole block reports SQL_SUCCESS_WITH_INFO.
            std::size_t done = 0;
            whole &= buffer.write(answer.rows[next_row + row].at(column - 1), done);
        }
    }
    next_row += count;
    // With columns 1 and 2 bound, reading by `read` begins at column 3. With none bound, it may
    // begin anywhere.
    column_read = columns.empty() ? 0 : columns.rbegin()->first + 1;
    bytes_read = 0;
    if (rows_fetched != nullptr) *rows_fetched = count;
    return count == 0 ? SQL_NO_DATA : whole ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO;
}

// Gives a long value of the current row piece by piece. Asking for the same column again continues
// it, a higher column starts afresh, and a lower one is refused.
int Command::read(std::size_t column, const Buffer& buffer) {
    if (block_size > 1 || column < column_read) throw Refusal{"07009", "Invalid Descriptor Index"};
    // `exchange` gives the former column, so the byte count is reset just when the column changes.
    if (std::exchange(column_read, column) != column) bytes_read = 0;
    return buffer.write(answer.rows.at(next_row - 1).at(column - 1), bytes_read) ? SQL_SUCCESS
                                                                                 : SQL_SUCCESS_WITH_INFO;
}

// With the queue emptied first, `next_result` runs nothing; it only drops the answer and releases
// the connection.
void Command::close() {
    pending.clear();
    next_result();
}

/// Runs the body of an entry point on its handle; a `Refusal` becomes the handle's diagnosis.
template <typename Kind, typename Body>
SQLRETURN on(SQLHANDLE handle, Body body) {
    // Handles are given out as pointers to `Handle`, so the way back from the untyped pointer must
    // go through the same type.
    auto& self = *static_cast<Kind*>(static_cast<Handle*>(handle));
    // A call that succeeds must not leave the error of an earlier one behind.
    self.diagnosis.reset();
    try {
        // A body without a result counts as success; one with a result decides the return code
        // itself.
        if constexpr (std::is_void_v<decltype(body(self))>) {
            return body(self), SQL_SUCCESS;
        } else {
            return static_cast<SQLRETURN>(body(self));
        }
    } catch (const Refusal& refusal) {
        // No exception may cross into the C caller. A refusal keeps its state; others, such as an
        // index out of range, get the general one.
        self.diagnosis = refusal;
    } catch (const std::exception& error) {
        self.diagnosis = Refusal{"HY000", error.what()};
    }
    return SQL_ERROR;
}

}  // namespace

// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name)

SQLRETURN SQLAllocHandle(SQLSMALLINT kind, SQLHANDLE parent, SQLHANDLE* handle) {
    switch (kind) {
        case SQL_HANDLE_ENV: *handle = new Handle; return SQL_SUCCESS;
        case SQL_HANDLE_DBC: *handle = static_cast<Handle*>(new Link); return SQL_SUCCESS;
        default:
            // A failure here is recorded on the parent connection, as there is no new handle to
            // carry it.
            return on<Link>(parent, [&](Link& link) { *handle = static_cast<Handle*>(new Command(link)); });
    }
}

SQLRETURN SQLFreeHandle(SQLSMALLINT, SQLHANDLE handle) {
    delete static_cast<Handle*>(handle);
    return SQL_SUCCESS;
}

SQLRETURN SQLSetEnvAttr(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER) {
    return SQL_SUCCESS;
}

SQLRETURN SQLGetDiagRecW(SQLSMALLINT, SQLHANDLE handle, SQLSMALLINT record, SQLWCHAR* state,
                         SQLINTEGER* number, SQLWCHAR* message, SQLSMALLINT capacity, SQLSMALLINT* length) {
    // Read without `on`, which would erase the very diagnosis asked for. There is at most one
    // record, with number 1.
    const auto& diagnosis = static_cast<Handle*>(handle)->diagnosis;
    if (record != 1 || !diagnosis) return SQL_NO_DATA;

    write_text(diagnosis->state, state, SQL_SQLSTATE_SIZE + 1);
    const SQLSMALLINT written = write_text(diagnosis->text, message, capacity);
    if (number != nullptr) *number = 0;
    if (length != nullptr) *length = written;
    return SQL_SUCCESS;
}

// The driver manager asks for records only of a driver that has this function too.
SQLRETURN SQLGetDiagFieldW(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLSMALLINT, SQLPOINTER, SQLSMALLINT,
                           SQLSMALLINT*) {
    return SQL_NO_DATA;
}

// By this function the driver manager knows a driver that speaks Unicode.
SQLRETURN SQLConnectW(SQLHDBC, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT) {
    return SQL_ERROR;
}

SQLRETURN SQLDriverConnectW(SQLHDBC handle, SQLHWND, SQLWCHAR* keys, SQLSMALLINT length, SQLWCHAR*,
                            SQLSMALLINT, SQLSMALLINT*, SQLUSMALLINT) {
    // If the login throws, the session stays empty and the refusal stays on the connection's
    // handle.
    return on<Link>(handle, [&](Link& link) { link.session.emplace(read_text(keys, length)); });
}

SQLRETURN SQLDisconnect(SQLHDBC handle) {
    return on<Link>(handle, [](Link& link) { link.session.reset(); });
}

SQLRETURN SQLSetConnectAttrW(SQLHDBC handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
    return on<Link>(handle, [&](Link& link) {
        // The pointer carries a number, and off is 0. Other attributes, and settings made before
        // connecting, are accepted without effect.
        if (attribute == SQL_ATTR_AUTOCOMMIT && link.session) link.session->set_autocommit(value != nullptr);
    });
}

SQLRETURN SQLEndTran(SQLSMALLINT, SQLHANDLE handle, SQLSMALLINT outcome) {
    return on<Link>(handle, [&](Link& link) { link.session->end_transaction(outcome == SQL_COMMIT); });
}

SQLRETURN SQLGetInfoW(SQLHDBC, SQLUSMALLINT question, SQLPOINTER answer, SQLSMALLINT capacity, SQLSMALLINT*) {
    // The capacity here is in bytes, while `write_text` counts characters.
    if (question == SQL_DRIVER_ODBC_VER) return write_text("03.52", answer, capacity / 2), SQL_SUCCESS;
    if (question != SQL_CURSOR_COMMIT_BEHAVIOR && question != SQL_CURSOR_ROLLBACK_BEHAVIOR) return SQL_ERROR;
    *static_cast<SQLUSMALLINT*>(answer) = SQL_CB_CLOSE;
    return SQL_SUCCESS;
}

SQLRETURN SQLSetStmtAttrW(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
    return on<Command>(handle, [&](Command& command) {
        // The size travels in the pointer itself; the attribute below it is a real address,
        // written at every fetch.
        if (attribute == SQL_ATTR_ROW_ARRAY_SIZE) command.block_size = reinterpret_cast<std::size_t>(value);
        if (attribute == SQL_ATTR_ROWS_FETCHED_PTR) command.rows_fetched = static_cast<SQLULEN*>(value);
    });
}

SQLRETURN SQLFreeStmt(SQLHSTMT handle, SQLUSMALLINT what) {
    return on<Command>(handle, [&](Command& command) {
        // Closing keeps the text and the bindings, so the statement can be executed again.
        if (what == SQL_CLOSE) command.close();
        if (what == SQL_UNBIND) command.columns.clear();
        if (what == SQL_RESET_PARAMS) command.parameters.clear();
    });
}

SQLRETURN SQLPrepareW(SQLHSTMT handle, SQLWCHAR* sql, SQLINTEGER length) {
    // Only stores the text; an error in it shows when it is executed.
    return on<Command>(handle, [&](Command& command) { command.sql = read_text(sql, length); });
}

SQLRETURN SQLBindParameter(SQLHSTMT handle, SQLUSMALLINT number, SQLSMALLINT, SQLSMALLINT type,
                           SQLSMALLINT declared, SQLULEN, SQLSMALLINT, SQLPOINTER bytes, SQLLEN capacity,
                           SQLLEN* length) {
    return on<Command>(handle, [&](Command& command) {
        // Stores addresses, not values, so the memory must still be valid when the statement is
        // executed.
        command.parameters[number] = {{type, static_cast<char*>(bytes), capacity, length}, declared};
    });
}

SQLRETURN SQLExecute(SQLHSTMT handle) {
    return on<Command>(handle, [](Command& command) { return command.start(); });
}

SQLRETURN SQLExecDirectW(SQLHSTMT handle, SQLWCHAR* sql, SQLINTEGER length) {
    // After a failed preparation nothing is executed, which also keeps the diagnosis.
    return SQL_SUCCEEDED(SQLPrepareW(handle, sql, length)) ? SQLExecute(handle) : SQLRETURN{SQL_ERROR};
}

SQLRETURN SQLMoreResults(SQLHSTMT handle) {
    return on<Command>(handle, [](Command& command) { return command.next_result(); });
}

SQLRETURN SQLRowCount(SQLHSTMT handle, SQLLEN* count) {
    return on<Command>(handle, [&](Command& command) { *count = command.answer.changed; });
}

SQLRETURN SQLNumResultCols(SQLHSTMT handle, SQLSMALLINT* count) {
    return on<Command>(
        handle, [&](Command& command) { *count = static_cast<SQLSMALLINT>(command.answer.columns.size()); });
}

SQLRETURN SQLDescribeColW(SQLHSTMT handle, SQLUSMALLINT number, SQLWCHAR* name, SQLSMALLINT capacity,
                          SQLSMALLINT* length, SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* places,
                          SQLSMALLINT* nullable) {
    return on<Command>(handle, [&](Command& command) {
        // Columns count from 1. Number 0 wraps to a huge index, which `at` turns into an error.
        const ResultColumn& column = command.answer.columns.at(number - 1U);
        *length = write_text(column.name, name, capacity);
        *type = column.type.odbc_type;
        *size = static_cast<SQLULEN>(column.type.size);
        *places = static_cast<SQLSMALLINT>(column.type.places);
        *nullable = column.nullable ? SQL_NULLABLE : SQL_NO_NULLS;
    });
}

SQLRETURN SQLColAttributeW(SQLHSTMT handle, SQLUSMALLINT number, SQLUSMALLINT attribute, SQLPOINTER text,
                           SQLSMALLINT capacity, SQLSMALLINT*, SQLLEN* figure) {
    return on<Command>(handle, [&](Command& command) {
        const ResultColumn& column = command.answer.columns.at(number - 1U);
        // In bytes, unlike the capacity of `SQLDescribeColW`, which is in characters.
        if (attribute == SQL_DESC_TYPE_NAME) write_text(column.type.name, text, capacity / 2);
        if (attribute == SQL_DESC_AUTO_UNIQUE_VALUE) *figure = column.identity ? SQL_TRUE : SQL_FALSE;
    });
}

SQLRETURN SQLBindCol(SQLHSTMT handle, SQLUSMALLINT number, SQLSMALLINT type, SQLPOINTER bytes,
                     SQLLEN capacity, SQLLEN* lengths) {
    return on<Command>(handle, [&](Command& command) {
        // The capacity is also the distance between the rows of a block.
        command.columns[number] = {type, static_cast<char*>(bytes), capacity, lengths};
    });
}

SQLRETURN SQLFetchScroll(SQLHSTMT handle, SQLSMALLINT, SQLLEN) {
    // The direction and the offset are not looked at: fetching goes forward.
    return on<Command>(handle, [](Command& command) { return command.fetch(); });
}

SQLRETURN SQLGetData(SQLHSTMT handle, SQLUSMALLINT number, SQLSMALLINT type, SQLPOINTER bytes,
                     SQLLEN capacity, SQLLEN* length) {
    return on<Command>(handle, [&](Command& command) {
        return command.read(number, {type, static_cast<char*>(bytes), capacity, length});
    });
}

// NOLINTEND(readability-inconsistent-declaration-parameter-name)
