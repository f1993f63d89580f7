// The keys of journal and VAT book rows.
//
// Nothing is locked. Workstations that save at the same time take the same block of a thousand, and the
// milliseconds of their clocks spread them within it; when they still meet, the primary key refuses the
// later.

#include <limits>

#include "accounting/data.h"
#include "frame/startapp.h"
#include "suite/sql_engine.h"

namespace virmo::accounting {
namespace {

constexpr std::int64_t block_size = 1000;
constexpr std::int64_t first_block = 1001;

void require_room(std::int64_t key, std::string_view table) {
    if (key > std::numeric_limits<std::int32_t>::max()) {
        fail(Errc::numeric_overflow, "Table {} has used up its row keys", table);
    }
}

std::int64_t or_zero(const Value& key) {
    return key.is_null() ? 0 : key.integer();
}

std::int64_t highest_key(const db::Cursor& table, const db::Where& among = {}) {
    return or_zero(table.maximum("primkey", among && db::whole_table() && db::with_deleted()));
}

std::int64_t highest_stored_key(runtime::Runtime& runtime, std::string_view table) {
    const frame::AppProperties& app = frame::oapp_or_defaults(runtime);
    if (app.lsql) {
        return or_zero(suite::sql_connection(runtime, app.sqlhndl2)
                           .scalar("SELECT MAX([primkey]) FROM " + odbc::identifier(table)));
    }
    return highest_key(runtime.session().use(table),
                       db::where([](const db::Row& row) { return row.record() > 0; }));
}

}  // namespace

std::optional<std::int64_t> data::zistiprimarnykluc(std::string_view calias) {
    const std::string table = text::trim(calias);
    std::int64_t highest = 0;
    try {
        highest = highest_stored_key(runtime_, table);
    } catch (const odbc::ServerError&) {
        runtime_.dialogs.message("chyba SQL");
        return {};
    }
    const std::int64_t block_start = std::max(highest / block_size + 1, first_block) * block_size;
    require_room(block_start + block_size - 1, table);
    return block_start + runtime_.clock.millisecond();
}

/// The first of `count` consecutive keys, which also pass the rows that wait in the table's buffer.
std::int64_t data::first_of_new_keys(const db::Cursor& table, std::int64_t count) {
    const std::optional<std::int64_t> allotted = zistiprimarnykluc(table.alias());
    if (!allotted) fail(Errc::connection, "The server gave no row key for table {}", table.alias());

    const std::int64_t first = table.has_changes() ? std::max(*allotted, highest_key(table) + 1) : *allotted;
    require_room(first + count - 1, table.alias());
    return first;
}

}  // namespace virmo::accounting
