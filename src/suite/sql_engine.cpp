/*
 * Opens connections to SQL Server and updatable cursors over its tables. An engine's
 * `open_database` puts a connection into the runtime's `odbc::Connections` service and keeps its
 * number, and `sql_connection` turns such a number back into the connection. A `sql_cursor` joins
 * that number with a statement and fills a cursor under its alias in the current data session;
 * `CursorHolder` owns these objects by alias. A failure inside `sql_attempt` becomes a line on the
 * main window and a false result.
 */
#include "suite/sql_engine.h"

#include "platform/odbc/drivers.h"
#include "suite/server_origin.h"
#include "suite/vmtabini.h"

namespace virmo::suite {

odbc::Connection& sql_connection(runtime::Runtime& runtime, int handle) {
    return runtime.service<odbc::Connections>().at(handle);
}

bool sql_attempt(runtime::Runtime& runtime, const std::function<void()>& work) {
    return attempt(work, [&runtime](const Error& error) { runtime.dialogs.write_line(error.what()); });
}

db::Cursor* vmtabsql(runtime::Runtime& runtime, std::string_view name) {
    // Lives to the end of the call, so that the area selected by `vmtabini` does not stay selected
    // for the caller.
    const db::AreaGuard area(runtime.session());
    return vmtabini(runtime, name);
}

bool sqlzaloha(runtime::Runtime& runtime, int handle, std::string_view directory, std::string_view database) {
    // The result is dropped: a folder that cannot be made from here may still be there for the
    // server, so the procedure runs in either case.
    attempt([&] { runtime.files.make_directory(text::trim(directory)); });
    return sql_attempt(runtime, [&] {
        sql_connection(runtime, handle)
            .execute("execute sqlzaloha ?, ?", {text::trim(directory), text::trim(database)});
    });
}

bool sql_engine::open_database() {
    // The application object belongs to a higher layer, so it is reached by name.
    Object* oapp = runtime_.variables.object("oapp");
    // Without an application object or its property `sql_client`, the best driver found is used.
    const std::optional<Value> driver = oapp != nullptr ? oapp->property("sql_client") : std::nullopt;
    const odbc::Login login{.driver = driver ? driver->text() : odbc::best_driver(),
                            .server = text::trim(sql_server),
                            .database = text::trim(sql_databaza),
                            .user = text::trim(sql_user),
                            .password = text::trim(sql_password),
                            .trusted = sql_truscon};

    // `lnhandle` is assigned only after `open` has returned, so a failed attempt leaves the
    // previous number here and in the application object.
    if (!sql_attempt(runtime_, [&] { lnhandle = runtime_.service<odbc::Connections>().open(login); }))
        return false;
    if (loapphndl && oapp != nullptr) oapp->set_property("sqlhndl", lnhandle);
    return true;
}

// Members are initialised in the order of their declaration: `SelectCmd` reads `table` before
// `table_` takes its text away. Declaring `table_` first would build the statement from a string
// already moved from.
sql_cursor::sql_cursor(runtime::Runtime& runtime, std::string alias, std::string table, int handle)
    : alias(std::move(alias)),
      handle(handle),
      SelectCmd(whole_table(table)),
      runtime_(runtime),
      table_(std::move(table)) {
    expose("alias", this->alias);
    expose("SelectCmd", SelectCmd);
    expose("select_fetch", select_fetch);
    expose_method("autoopen", [this](Arguments) -> Value { return autoopen(); });
    expose_method("recordrefresh", [this](Arguments) -> Value { return recordrefresh(), true; });
}

std::string sql_cursor::whole_table(std::string_view table) {
    return "select * from " + odbc::identifier(table);
}

bool sql_cursor::autoopen() {
    return sql_attempt(runtime_, [this] { open(); });
}

db::Cursor& sql_cursor::open() {
    db::Session& session = runtime_.session();
    // `SelectCmd` and `parameters` are not looked at in this case, so a change to them takes
    // effect only once the alias has been closed.
    if (db::Cursor* in_use = session.find(alias)) return *in_use;

    std::unique_ptr<db::Cursor> cursor =
        open_server_cursor(runtime_, {handle, table_, SelectCmd, parameters});
    cursor->set_buffering(db::Buffering::optimistic_row);
    return session.adopt(alias, std::move(cursor));
}

void sql_cursor::recordrefresh() {
    db::Cursor& cursor = runtime_.session()[alias];
    auto* origin = dynamic_cast<ServerOrigin*>(cursor.origin());
    if (origin == nullptr || cursor.at_end() || cursor.row_changed()) return;

    const db::Values stored = origin->read_again(cursor);
    if (!stored.empty()) cursor.accept_fetched(stored);
}

CursorHolder& CursorHolder::of(runtime::Runtime& runtime) {
    const std::string name = fmt::format("dat_{}", runtime.session().number());
    if (runtime.variables.object<CursorHolder>(name) == nullptr) {
        runtime.variables.set_object(name, std::make_shared<CursorHolder>());
    }
    return *runtime.variables.object<CursorHolder>(name);
}

sql_cursor* CursorHolder::find(std::string_view alias) const {
    const auto found = cursors_.find(alias);
    return found == cursors_.end() ? nullptr : found->second.get();
}

sql_cursor& CursorHolder::add(std::unique_ptr<sql_cursor> cursor) {
    // Moving the pointer leaves the object where it is, so this reference stays valid. For an
    // alias already held, the assignment below destroys the older object, and with it what `find`
    // returned before.
    sql_cursor& added = *cursor;
    expose_member(added.alias, added);
    cursors_[added.alias] = std::move(cursor);
    return added;
}

}  // namespace virmo::suite
