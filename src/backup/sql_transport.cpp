/*
 * Links the backup engine to SQL Server: it tries out the login settings, has the server back a
 * database up, and fetches or copies rows there. connector() hands the engine's server, database,
 * user and password to each connection made here. A backup prefers the application's open handle
 * and opens its own only without one, while a fetch opens its own and lends that handle to the
 * engine and the application. sql_tvor_prikaz works over whatever sql_handle holds when it is
 * called.
 */
#include "backup/failures.h"
#include "backup/zalohy.h"
#include "frame/startapp.h"
#include "suite/server_rows.h"
#include "suite/server_schema.h"
#include "suite/sql_engine.h"

namespace virmo::backup {
namespace {

constexpr Failure fetch_failed{"Údaje sa nepodarilo načítať z SQL servera.", "Obnova údajov"};

suite::sql_engine connector(const zalohy& engine) {
    suite::sql_engine connector(engine.runtime());
    connector.sql_server = engine.sql_server;
    connector.sql_databaza = engine.sql_data;
    connector.sql_user = engine.sql_user;
    connector.sql_password = engine.sql_password;
    return connector;
}

/// The engine's own connection for the length of one operation. The user is told when it cannot be opened.
class OwnConnection : Pinned {
public:
    explicit OwnConnection(const zalohy& engine) : runtime_(engine.runtime()) {
        suite::sql_engine own = connector(engine);
        own.loapphndl = false;
        if (own.open_database()) {
            handle = own.lnhandle;
        } else {
            runtime_.dialogs.message("Nepodarilo sa pripojiť na SQL server...", host::box::error,
                                     "Pripojenie k SQL");
        }
    }
    ~OwnConnection() { runtime_.service<odbc::Connections>().close(handle); }

    // Stays 0 when the opening failed, which the callers test before they use it.
    int handle = 0;

private:
    runtime::Runtime& runtime_;
};

bool back_up_on_server(const zalohy& engine, int handle, std::string_view database) {
    if (suite::sqlzaloha(engine.runtime(), handle, engine.cadrzaloha, database)) return true;
    engine.runtime().dialogs.message("Nepodarilo sa uskutočniť zálohovanie...", host::box::error,
                                     "SQL Backup");
    return false;
}

bool is_servers_own(const odbc::Column& column) {
    return text::equal_ignoring_case(column.name, "F_TIMESTAMP") ||
           text::equal_ignoring_case(column.name, "ID_RIADOK");
}

}  // namespace

bool zalohy::sql_pripoj() {
    return connector(*this).open_database();
}

bool zalohy::zapisnasql() {
    const frame::AppProperties& app = frame::oapp_or_defaults(runtime_);
    // An application that is already connected decides the database too: cadrdata takes over its
    // name, and sql_data counts only for the engine's own connection.
    if (app.sqlhndl > 0) {
        cadrdata = app.sqldatabaza;
        return back_up_on_server(*this, app.sqlhndl, cadrdata);
    }
    const OwnConnection own(*this);
    return own.handle > 0 && back_up_on_server(*this, own.handle, sql_data);
}

bool zalohy::vyberzsql() {
    // Declared before the two overrides and so destroyed after them: the connection is still open
    // while they are unwound.
    const OwnConnection own(*this);
    if (own.handle == 0) return false;

    // The host may fetch through either handle.
    const Override<int> engine_handle(sql_handle, own.handle);
    // Optional, because there may be no application object, and declared out here because the
    // override has to last until the fetch is over, not just to the end of the `if`.
    std::optional<Override<int>> application_handle;
    if (frame::startapp* app = frame::find_oapp(runtime_))
        application_handle.emplace(app->sqlhndl, own.handle);

    return reported(runtime_.dialogs, fetch_failed, [&] {
        // Tested before the directory is emptied, so a host without the method fails with the
        // earlier copy still in place.
        if (!host.sql_tmpimp) fail(Errc::unknown_name, "Formulár nemá metódu sql_tmpimp");
        // A copy that an earlier run left there must not pass for one that was fetched now.
        vymazodzal();
        host.sql_tmpimp();
    });
}

bool zalohy::sql_tvor_prikaz(std::string_view tab1, std::string_view tab2) {
    return suite::sql_attempt(runtime_, [&] {
        odbc::Connection& server = suite::sql_connection(runtime_, sql_handle);
        const auto source = odbc::TableName::parse(tab1);
        const auto target = odbc::TableName::parse(tab2);

        const std::vector<odbc::Column> wanted = server.columns(target);
        // The columns that both tables have, in the order of the source. With a, b, F_TIMESTAMP in
        // the source and b, c, F_TIMESTAMP in the target, only b is copied.
        std::vector<std::string> common;
        for (const odbc::Column& column : server.columns(source)) {
            if (!is_servers_own(column) && suite::find_column(wanted, column.name) != nullptr)
                common.push_back(column.name);
        }
        suite::copy_rows(server, source, target, common);
    });
}

}  // namespace virmo::backup
