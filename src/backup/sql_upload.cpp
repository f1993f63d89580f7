/*
 * Uploads an open cursor to a table on SQL Server and checks that all of it arrived. The rows
 * first go into the working cursor `pom_dbf`, whose fields also define the server table when it
 * has to be created. The target is then emptied or made anew, the rows are inserted one at a time
 * under a percentage notice, and the server's row count is compared with the cursor's. Everything
 * runs inside sql_attempt over the engine's sql_handle.
 */
#include "backup/zalohy.h"
#include "platform/odbc/statement.h"
#include "suite/server_rows.h"
#include "suite/sql_engine.h"

namespace virmo::backup {
namespace {

bool holds_dates(const db::Field& field) {
    return field.type == db::FieldType::date || field.type == db::FieldType::date_time;
}

/// The working cursor `pom_dbf`: the rows of the source, with null for the dates that the server lacks.
db::Cursor& working_copy(db::Session& session, const db::Cursor& source) {
    const Date first_day(1900, 1, 1);
    db::Fields fields = source.schema().fields();
    // Only date fields gain the null, and a field that was nullable stays so. The nulls set below
    // for dates before 1 January 1900 need it; that day itself is kept.
    for (db::Field& field : fields) field.nullable |= holds_dates(field);

    std::unique_ptr<db::Cursor> copy = session.make_cursor(fields);
    source.scan({}, [&](const db::Row& row) {
        db::Values nulls;
        for (const db::Field& field : fields) {
            if (holds_dates(field) && row.date(field.name) < first_day) nulls.set(field.name, Value());
        }
        copy->append_from(row, nulls);
        return true;
    });
    // The session owns the copy from here on, so the reference stays good after this function, and
    // the cursor remains open as `pom_dbf` when the upload is over.
    return session.adopt("pom_dbf", std::move(copy));
}

/// " COLLATE " and the server's collation; empty when that cannot be read.
std::string collation_clause(odbc::Connection& server) {
    Value collation;
    odbc::accepted([&] {
        collation = server.scalar("SELECT  convert(char(50) ,SERVERPROPERTY('collation')) as coll_");
    });
    // The name is spliced into the text of CREATE TABLE, so nothing but an identifier is let
    // through. The trim takes off the blanks with which char(50) pads it. With an empty clause the
    // columns get the collation of the database.
    const std::string name = collation.is_text() ? text::trim(collation.text()) : "";
    return text::is_identifier(name) ? " COLLATE " + name : "";
}

// A numeric field of width 10 with 2 decimals gives "NUMERIC (10,2)", a character field of width
// 30 "CHAR (30)" followed by the collation clause, which brings its own leading blank.
std::string column_type(const db::Field& field, const std::string& collation) {
    using enum db::FieldType;
    switch (field.type) {
        case character: return fmt::format("CHAR ({}){}", field.width, collation);
        case varchar: return fmt::format("VARCHAR ({}){}", field.width, collation);
        case numeric: return fmt::format("NUMERIC ({},{})", field.width, field.decimals);
        case date:
        case date_time: return "DATETIME";
        case memo: return "NTEXT";
        case general:
        case blob:
        case varbinary: return "IMAGE";
        case integer: return "INTEGER";
        case currency: return "MONEY";
        case floating:
        case double_: return "FLOAT";
        // Leaves the switch for the BIT below, which also serves as the answer for a type that has
        // no case here.
        case logical: break;
    }
    return "BIT";
}

/// Leaves the table there and empty.
void prepare_table(odbc::Connection& server, const odbc::TableName& table, const db::Fields& fields,
                   bool anew) {
    const std::string collation = collation_clause(server);
    // A refusal is not yet an error, since the table may simply not exist. After DELETE FROM
    // succeeds the table is kept with the columns it has; when it is refused, or when the table is
    // wanted anew, CREATE TABLE follows and has to succeed.
    const bool cleared =
        odbc::accepted([&] { server.execute((anew ? "DROP TABLE " : "DELETE FROM ") + table.sql()); });
    if (cleared && !anew) return;

    std::vector<std::string> columns;
    for (const db::Field& field : fields)
        columns.push_back(odbc::identifier(field.name) + ' ' + column_type(field, collation));
    server.execute(fmt::format("CREATE TABLE {} ({})", table.sql(), text::join(columns, ",")));
}

void send_rows(odbc::Connection& server, const odbc::TableName& table, db::Cursor& rows,
               const std::function<void(std::int64_t percent)>& show) {
    std::vector<std::string> names;
    for (const db::Field& field : rows.schema().fields()) names.push_back(field.name);
    odbc::Statement insert(server, suite::insert_statement(table, names));

    // Rows marked as deleted are sent too, because the check at the end expects as many rows on
    // the server as this count says. That check also relies on prepare_table having left the table
    // empty.
    const std::int64_t count = rows.record_count();
    for (const db::Row& row : rows.rows(db::with_deleted())) {
        // Record 50 of 200 gives 5000 / 200 = 25. The count cannot be 0 here, as the caller
        // returns before sending an empty cursor.
        show(Decimal(row.record() * 100).divided_by(count, 0).to_integer());
        odbc::Tuple values;
        for (std::size_t field = 0; field < names.size(); ++field) values.push_back(row.value(field));
        insert.execute(values);
    }

    const Value arrived = server.scalar("SELECT COUNT(*) as celkom FROM " + table.sql());
    // The server's count may come back as text or as a number, so both are brought to a number
    // before comparing.
    if ((arrived.is_text() ? Decimal::leading(arrived.text()) : arrived.number()) != count) {
        fail(Errc::write_failed, "Tabuľka {} má na serveri iný počet záznamov", table.table);
    }
}

}  // namespace

bool zalohy::sql_tmpsql(std::string_view calias, std::string_view lctable, bool ci_temp) {
    if (text::is_blank(calias) || text::is_blank(lctable)) return false;

    host::Dialogs& dialogs = runtime_.dialogs;
    return suite::sql_attempt(runtime_, [&] {
        odbc::Connection& server = suite::sql_connection(runtime_, sql_handle);
        const auto table = odbc::TableName::parse(lctable);
        db::Cursor& rows = working_copy(runtime_.session(), runtime_.session().use(text::trim(calias)));

        prepare_table(server, table, rows.schema().fields(), ci_temp);
        // An empty source still leaves an empty table on the server; only the sending and its
        // notices are skipped.
        if (rows.record_count() == 0) return;

        // Takes the percentage off the screen even when an insert fails midway.
        const Finally clear_notice([&] { dialogs.clear_notice(); });
        send_rows(server, table, rows,
                  [&](std::int64_t percent) { dialogs.notice(fmt::format("{} - {:3}%", calias, percent)); });
        dialogs.wait_notice(fmt::format("{} - OK", calias), host::Milliseconds(300));
    });
}

}  // namespace virmo::backup
