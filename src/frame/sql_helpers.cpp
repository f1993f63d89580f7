/*
 * Opens SQL Server connections by way of a short-lived `suite::sql_engine`, and clears nulls out
 * of tables copied from such a server. For the clearing, one function judges a single column by
 * its type and another gathers the blanks for a whole row. That gathering serves twice, first to
 * pick the rows and then to fill them, so rows with nothing to blank are not written. The
 * directory-wide form hands its tables one by one to the single-table form.
 */
#include "frame/sql_helpers.h"

#include "frame/helpers.h"
#include "suite/sql_engine.h"

namespace virmo::frame {
namespace {

void take_local_structure(db::Cursor& copy) {
    // Each structural change may fail without stopping the rest, for instance when the column is
    // already gone. If `key` exists beforehand, adding it fails, and it is still filled from
    // `key_` below.
    attempt([&] { copy.drop_field("f_timestam"); });
    if (!copy.has("key_", Type::text)) return;

    attempt([&] { copy.add_field({.name = "key", .width = 8}); });
    if (copy.has("key", Type::text)) {
        copy.update_all({}, [](db::Cursor& row) { row.set("key", row.text("key_")); });
    }
}

bool needs_blanking(const db::Row& row, std::size_t position) {
    using enum db::FieldType;
    switch (row.schema()[position].type) {
        case date:
        // The second test leaves out dates that are already blank, so a repeated run finds nothing
        // more to do.
        case date_time: return emptydat(row.value(position)) && !row.value(position).is_empty();
        case character:
        case memo:
        case varchar:
        case numeric:
        case integer:
        case logical: return row.is_null(position);
        default: return false;
    }
}

db::Values blanks_for(const db::Row& row) {
    db::Values blanks;
    for (std::size_t position = 0; const db::Field& field : row.schema().fields()) {
        // The position must advance for every field, blanked or not, to stay in step with the
        // schema.
        if (needs_blanking(row, position++)) blanks.set(field.name, Value::empty_of(field.value_type()));
    }
    return blanks;
}

}  // namespace

int sql_pripoj(runtime::Runtime& runtime, std::string lcserver, std::string lcdatabaza, std::string lcuser,
               std::string lcpassword) {
    suite::sql_engine engine(runtime);
    engine.sql_server = std::move(lcserver);
    engine.sql_databaza = std::move(lcdatabaza);
    engine.sql_user = std::move(lcuser);
    engine.sql_password = std::move(lcpassword);
    engine.loapphndl = false;
    if (engine.open_database()) return engine.lnhandle;

    runtime.dialogs.message("Chyba pripojenia na vzdialený SQL server...", host::box::error,
                            "SQL pripojenie");
    return -1;
}

void util_zrusnull(db::Cursor& ccursor) {
    // The structure comes first, so that the blanking pass also covers the new column.
    if (ccursor.alias() == "expsub") take_local_structure(ccursor);
    ccursor.update_all(db::where([](const db::Row& row) { return !blanks_for(row).empty(); }),
                       [](db::Cursor& row) { row.set(blanks_for(row)); });
}

void util_zrusnull(runtime::Runtime& runtime) {
    for (const host::DirectoryEntry& file : runtime.files.list_files(".", "*.dbf")) {
        util_zrusnull(runtime.session().use(host::path::stem(file.name)));
    }
}

}  // namespace virmo::frame
