// The traces that a save leaves: a row of the change history and the table's change stamp.

#include "accounting/data.h"
#include "accounting/document_tables.h"
#include "frame/opendbf.h"
#include "frame/startapp.h"
#include "platform/host/unique_name.h"
#include "suite/definition.h"
#include "suite/sql_engine.h"

namespace virmo::accounting {
namespace {

// Records what a save changed and marks the table as changed. prepare_history has to run first: it
// takes the history settings from the active form and prepares the description or the list of
// changed fields. zapishistzmeny then turns those members into one row, sent to the server or
// appended to a local table, and writes nothing if there is no table or no key. zapisid_update
// works apart from this, gives the table a fresh unique stamp and passes the same stamp to the
// form.
bool is_listed(const db::Field& field) {
    if (field.name == "caszmeny" || field.name == "uzivatel") return false;
    return !field.in_memo_file() && field.type != db::FieldType::currency &&
           field.value_type() != Type::bytes;
}

// Numbers are rounded to whole units, so a change from 12.3 to 45.6 is listed as 12 and 46.
std::string listed_text(const Value& value, const Formats& formats) {
    if (value.is_logical()) return value.flag() ? "Áno" : "Nie";
    if (value.is_number()) return value.number().rounded(0).to_string();
    return text::trim(formats.to_text(value));
}

/// The value of "alias.field"; nothing for a table of the set that has no such field or stands on no row.
std::optional<Value> key_value(const db::Session& session, std::string_view reference) {
    const std::vector<std::string> names = text::list_items(reference, ".");
    if (names.size() != 2) return {};
    const db::Cursor& cursor = session[names[0]];
    if (cursor.at_end() || !cursor.has(names[1])) return {};
    return cursor.value(names[1]);
}

}  // namespace

void data::prepare_history(const std::string& alias) {
    bool lcihistoria = false;
    take_from_active_form(runtime_, "lcihistoria", lcihistoria);
    // Without this switch on the form, the table, key reference and options stay as the members
    // already hold them.
    if (lcihistoria) {
        std::string ckluchistory;
        take_from_active_form(runtime_, "ckluchistory", ckluchistory);
        take_from_active_form(runtime_, "cdbfhistory", cdbfhistory);
        take_from_active_form(runtime_, "lhistorypolozky", lhistorypolozky);
        cklhodnota = alias + "." + ckluchistory;
    }

    // With no history table both texts are emptied, so that nothing from an earlier save is
    // carried along.
    if (text::is_blank(cdbfhistory)) {
        ctextzmeny.clear();
        cpopiszmeny.clear();
    } else if (form.lcipridaj && lzapishistvytv) {
        cpopiszmeny = "Vytvorenie záznamu";
    } else {
        ctextzmeny = lhistorypolozky ? zistihistzmeny(alias) : "";
    }
}

// Gives one line per changed field of the cursor's current row: "cena" going from 100 to 250
// becomes "Cena,100,250".
std::string data::zistihistzmeny(std::string_view calias) {
    const db::Cursor& row = session().select(calias);
    std::string lines;
    for (const db::Field& field : row.schema().fields()) {
        if (!is_listed(field)) continue;
        const Value before = row.old_value(field.name);
        const Value now = row.value(field.name);
        // A field that is null on either side is left out, so a listed line has a value both
        // before and after.
        if (before == now || before.is_null() || now.is_null()) continue;
        lines +=
            fmt::format("{}{},{},{}\r\n", text::upper(text::left(field.name, 1)), text::mid(field.name, 1),
                        listed_text(before, runtime_.formats), listed_text(now, runtime_.formats));
    }
    return lines;
}

void data::zapishistzmeny() {
    if (const std::optional<HistoryRow> row = history_row()) write_history(*row);
}

/// The row about the save under way; nothing without a history table or a row whose key it can take.
std::optional<data::HistoryRow> data::history_row() const {
    const std::string table = text::trim(cdbfhistory);
    // The key is read only now, since prepare_history keeps just the reference; the cursor must
    // still stand on the saved row.
    const std::optional<Value> key = table.empty() ? std::nullopt : key_value(session(), cklhodnota);
    if (!key) return {};
    return HistoryRow{table, *key, ctextzmeny, cpopiszmeny, cdovodyzmeny};
}

void data::write_history(const HistoryRow& row) {
    const frame::AppProperties& app = frame::oapp_or_defaults(runtime_);
    // On the server the time is the server's own; the local table below takes it from the
    // program's clock.
    if (app.lsql) {
        attempt([&] {
            suite::sql_connection(runtime_, app.sqlhndl2)
                .execute(
                    fmt::format("INSERT INTO {} ([datum], [username], [kluc], [zmeny], [popis], [dovody]) "
                                "VALUES (GETDATE(), ?, ?, ?, ?, ?)",
                                odbc::identifier(row.table)),
                    {app.cusername, row.key, text::trim(row.changes), text::trim(row.description),
                     text::trim(row.reasons)});
        });
        return;
    }

    db::Cursor& history =
        frame::require_dbf(runtime_, row.table, {.buffering = db::Buffering::none, .select = false});
    db::Values values{{"datum", runtime_.clock.now()},
                      {"username", app.cusername},
                      {"kluc", row.key},
                      {"zmeny", row.changes}};
    // A local table without these text fields still gets its row, with the four values above.
    if (history.has("popis", Type::text)) values.set("popis", row.description);
    if (history.has("dovody", Type::text)) values.set("dovody", row.reasons);
    history.append(values);
}

bool data::zapisid_update(std::string_view calias) {
    constexpr char table[] = "updatetable";
    return attempt([&] {
        if (session().find(table) == nullptr && !session().can_find(table)) {
            session().ensure_table(table, suite::definition(table).fields);
        }
        db::Cursor& stamps = session().use(table);
        stamps.set_buffering(db::Buffering::none);

        // The name is cut to the width of the column before the search as well as before the
        // append. Otherwise a longer name would not match its own shortened row, and each call
        // would add another.
        const std::string name = text::left(text::trim(calias), stamps.schema()["ctable"].width);
        const std::string stamp = host::unique_name();
        if (stamps.find("ctable", name)) {
            stamps.set("id_update", stamp);
        } else {
            stamps.append({{"ctable", name}, {"id_update", stamp}});
        }
        // Reached only once the stamp is stored, so after a failure the form keeps its former one.
        form.cid_update = stamp;
    });
}

}  // namespace virmo::accounting
