/*
 * Opens a company's tables over a SQL Server connection and settles when a file may be used
 * instead. `company_connection` picks the connection, `server_holding` and `server_with` ask it
 * about a table, and a short-lived `ServerOpening` does the work. The cursors are handed to the
 * data session's `CursorHolder`, so a later request for the same alias can reuse one.
 * `open_on_server` may reuse a cursor or fall back to a file; `fetch_from_server` does neither.
 */
#include "frame/server_road.h"

#include "frame/startapp.h"
#include "suite/server_schema.h"
#include "suite/sql_engine.h"

namespace virmo::frame {
namespace {

using suite::sql_cursor;

bool same_command(std::string_view first, std::string_view second) {
    return text::equal_ignoring_case(text::trim_view(first), text::trim_view(second));
}

std::optional<std::string> loading_notice(const runtime::Runtime& runtime) {
    const runtime::Form* form = runtime.active_form();
    if (runtime.variables.flag("lgnowait") || (form != nullptr && form->member("loadinfo") != nullptr))
        return {};

    const std::string language = text::trim(runtime.variables.text("e_jazyk"));
    return language == "CZ" ? "Načtení dat..." : language == "EN" ? "Loading..." : "Načítanie údajov...";
}

/// The command with the table's ordering, unless it has an order of its own or asks for no rows.
std::string ordered(runtime::Runtime& runtime, std::string_view table, const std::string& command) {
    if (text::contains_ignoring_case(command, "ORDER BY") || text::contains_ignoring_case(command, "TOP 0")) {
        return command;
    }
    const db::Cursor* catalogue = suite::vmtabsql(runtime, "master_proc");
    // Without the catalogue, an entry in it or an ordering in the entry, the command goes out as
    // it came.
    if (catalogue == nullptr) return command;

    const auto entry = catalogue->first(db::where(
        [table](const db::Row& row) { return text::equal_ignoring_case(row.trimmed("name_sql"), table); }));
    const std::string ordering = entry ? entry->trimmed("orderby") : "";
    return ordering.empty() ? command : command + " ORDER BY " + ordering;
}

// One opening of one alias, made as a temporary. It keeps references to the alias and the options,
// so both must outlive it, and it holds its notice for as long as it exists.
class ServerOpening {
public:
    ServerOpening(runtime::Runtime& runtime, int handle, const std::string& alias, const OpenOptions& options)
        : runtime_(runtime), session_(runtime.session()), handle_(handle), alias_(alias), options_(options) {
        if (const auto text = loading_notice(runtime)) notice_.emplace(runtime.dialogs, *text);
    }

    void open() {
        sql_cursor* member = suite::CursorHolder::of(runtime_).find(alias_);
        const bool kept = member != nullptr && serves(*member);
        // The cursor is still open and fits the request, so nothing is fetched again; `open_anew`
        // is the way to fresh rows.
        if (kept && session_.find(alias_) != nullptr) return;

        try {
            (kept ? *member : new_member()).open().set_buffering(options_.buffering);
        } catch (const Error& error) {
            if (kept) {
                runtime_.dialogs.message("Chyba pri otvoreni tabulky - " + alias_ +
                                         "\rprogram bude ukončený ...");
            }
            // A file may stand in only for a new member, and only when the error is not a lost
            // connection, which says nothing about the table. When no file is found either, the
            // server's error is the one passed on.
            if (kept || odbc::is_lost_connection(error) || !open_file_instead()) throw;
        }
    }

    db::Cursor& open_anew() { return new_member().open(); }

private:
    std::string command(bool whole) const {
        return ordered(runtime_, alias_, whole ? sql_cursor::whole_table(alias_) : options_.query);
    }

    /// A member over the whole table serves a narrower request as it is; one of another connection, and so
    /// perhaps of another company, serves none.
    bool serves(const sql_cursor& member) const {
        if (member.handle != handle_) return false;
        const bool whole =
            options_.query.empty() || same_command(member.SelectCmd, sql_cursor::whole_table(alias_));
        // Parameters count only for a narrower command; the whole table is the same whatever they
        // hold.
        return same_command(member.SelectCmd, command(whole)) &&
               (whole || member.parameters == options_.parameters);
    }

    sql_cursor& new_member() {
        // Whatever has the alias is closed first, because the new cursor opens under the same
        // name.
        session_.close(alias_);
        auto member = std::make_unique<sql_cursor>(runtime_, alias_, alias_, handle_);
        member->SelectCmd = command(options_.query.empty());
        member->parameters = options_.parameters;
        return suite::CursorHolder::of(runtime_).add(std::move(member));
    }

    bool open_file_instead() {
        if (!session_.can_find(alias_ + ".dbf")) {
            runtime_.dialogs.write_line("nenasiel som tabulku " + alias_);
            return false;
        }
        session_.use(alias_);
        return true;
    }

    runtime::Runtime& runtime_;
    db::Session& session_;
    int handle_;
    const std::string& alias_;
    const OpenOptions& options_;
    std::optional<host::Notice> notice_;
};

}  // namespace

std::optional<int> company_connection(const runtime::Runtime& runtime) {
    // The variable wins whenever it holds a number; the application's handle counts only while
    // `lsql` is set.
    if (runtime.variables.holds("nsqlhandle", Type::number)) {
        return static_cast<int>(runtime.variables.integer("nsqlhandle"));
    }
    const AppProperties& app = oapp_or_defaults(runtime);
    return app.lsql ? std::optional(app.sqlhndl) : std::nullopt;
}

std::optional<int> server_holding(runtime::Runtime& runtime, const std::string& table) {
    const std::optional<int> handle = company_connection(runtime);
    // A connection that is not open holds nothing, and the server is not asked.
    if (!handle || !runtime.service<odbc::Connections>().is_open(*handle)) return {};
    try {
        return suite::sql_connection(runtime, *handle).has_table(table) ? handle : std::nullopt;
    } catch (const Error& error) {
        const auto defined = suite::find_definition(table);
        // A lost link is passed on only for a table whose definition places it on the server; for
        // another the caller may go on to a file.
        if (odbc::is_lost_connection(error) && defined && suite::lives_on_server(*defined)) throw;
        return {};
    }
}

odbc::Connection* server_with(runtime::Runtime& runtime, const std::string& table) {
    const std::optional<int> handle = company_connection(runtime);
    if (!handle) return nullptr;
    odbc::Connection& server = suite::sql_connection(runtime, *handle);
    return server.has_table(table) ? &server : nullptr;
}

db::Cursor& open_on_server(runtime::Runtime& runtime, int handle, const std::string& alias,
                           const OpenOptions& options) {
    // The temporary, and its notice with it, is gone before the alias is selected. Selecting by
    // alias covers all three outcomes: a cursor already open, a new one and a file.
    ServerOpening(runtime, handle, alias, options).open();
    return runtime.session().select(alias);
}

db::Cursor* fetch_from_server(runtime::Runtime& runtime, const std::string& table) {
    if (server_with(runtime, table) == nullptr) return nullptr;
    // A result from `server_with` proves that there is a handle, so it is dereferenced without a
    // check. The empty options ask for the whole table.
    return &ServerOpening(runtime, *company_connection(runtime), table, {}).open_anew();
}

}  // namespace virmo::frame
