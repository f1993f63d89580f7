#pragma once

#include "platform/odbc/connections.h"
#include "platform/runtime/runtime.h"

/// The suite's classes for SQL Server. One that answers with a flag writes the reason of a failure on the
/// main window, which is the standard error of a run without a display.
namespace virmo::suite {

/// The open connection of that number. Throws the `odbc::ServerError` of a lost connection when there is
/// none.
odbc::Connection& sql_connection(runtime::Runtime& runtime, int handle);

/// Runs work on the server. False, with the reason on the main window, when it fails.
bool sql_attempt(runtime::Runtime& runtime, const std::function<void()>& work);

/// The SQL-tables application: opens `master_proc` or `datazal` as `vmtabini` does, but selects nothing.
db::Cursor* vmtabsql(runtime::Runtime& runtime, std::string_view name);

/// Has the server back a database up into a directory, as the server sees it, through its stored procedure of
/// this name. The directory is made first, as far as this workstation can.
bool sqlzaloha(runtime::Runtime& runtime, int handle, std::string_view directory, std::string_view database);

/// Opens connections.
class sql_engine {
public:
    explicit sql_engine(runtime::Runtime& runtime) : runtime_(runtime) {}

    std::string sql_server;    ///< address of the server
    std::string sql_databaza;  ///< database
    std::string sql_user;      ///< login
    std::string sql_password;  ///< its password
    bool sql_truscon = false;  ///< connect as the operating system's user
    bool loapphndl = true;     ///< store the handle in `oapp.sqlhndl`
    int lnhandle = 0;          ///< the connection that was opened last

    /// Connects through the application object's driver. The connection is the caller's and outlives this
    /// object.
    bool open_database();

private:
    runtime::Runtime& runtime_;
};

/// An updatable cursor over a server table, under an alias. The object outlives its cursor and can open it
/// again.
class sql_cursor : public Object {
public:
    sql_cursor(runtime::Runtime& runtime, std::string alias, std::string table, int handle);

    /// "select * from [table]".
    static std::string whole_table(std::string_view table);

    std::string alias;
    const int handle;           ///< its connection
    std::string SelectCmd;      ///< the statement that fills the cursor; at first the whole table's
    odbc::Tuple parameters;     ///< one for each "?" in it
    bool select_fetch = false;  ///< the host fetches anew after a save, so the saved row needs no refresh

    /// Opens the cursor in the current data session, with optimistic row buffering, unless the alias is in
    /// use.
    bool autoopen();
    /// The same for a caller that wants the `Error`.
    db::Cursor& open();
    /// Reads the current row anew from the server, unless it has buffered changes.
    void recordrefresh();

private:
    runtime::Runtime& runtime_;
    std::string table_;
};

/// The holder of a data session's `sql_cursor`s: the variable `dat_` with the session's number.
class CursorHolder : public Object {
public:
    /// The current data session's, made on first use.
    static CursorHolder& of(runtime::Runtime& runtime);

    /// Null when the alias has none.
    sql_cursor* find(std::string_view alias) const;
    /// In place of the one of the same alias.
    sql_cursor& add(std::unique_ptr<sql_cursor> cursor);

private:
    text::NameMap<std::unique_ptr<sql_cursor>> cursors_;
};

/// Works on whole databases and tables of the server.
class sql_prikaz_proc {
public:
    explicit sql_prikaz_proc(runtime::Runtime& runtime, int handle = 0)
        : sqlhndl(handle), runtime_(runtime) {}

    int sqlhndl;  ///< the connection to use

    /// Makes the current database hold the tables and views of the modules with these letters, or of all.
    /// A new table gets its template rows; one that exists keeps its rows and gains the columns and widths
    /// that it lacks. Each table is one transaction. Progress goes to the form in the variable `otep`.
    bool skontroluj_mdf(std::string_view modules = {});

    /// Copies all rows of one table into another, which is made when it is missing; both are named as
    /// "database.dbo.table". In one transaction, the new rows take the place of those with the same primary
    /// or parent key, or of all rows when the table has neither.
    bool sql_tvorinsert(std::string_view source, std::string_view target);

private:
    runtime::Runtime& runtime_;
};

}  // namespace virmo::suite
