/*
 * Brings the tables of a backup set into the live data, either by adding rows to what is there
 * (table_append) or by putting the copy in place of it (replace_rows). Both announce the copy,
 * look for it, and leave the live table alone when there is none. The copy is then opened with its
 * old field names upgraded, and only its undeleted rows are taken. Local tables are written
 * through LiveTable; replace_rows sends a table that lives on the server there instead.
 */
#include <unordered_set>

#include "backup/receiving.h"
#include "frame/server_road.h"
#include "platform/db/transaction.h"
#include "suite/server_rows.h"

namespace virmo::backup {
namespace {

/// A field that older versions of a payroll table called otherwise.
struct Renaming {
    // Compared with the beginning of the alias, ignoring case, so "M_RODIN" also covers a longer
    // name that starts with it.
    std::string_view table;
    std::string_view old_name;
    Type type;
    std::string_view new_name;
};

/// A free copy has room for ten letters of a name.
constexpr Renaming renamings[] = {
    {"M_RODIN", "nar_prip", Type::number, "zdr_stav"},   {"M_CPOIST", "poist_ulica", Type::text, "poi_ulica"},
    {"M_CPOIST", "poist_ulic", Type::text, "poi_ulica"}, {"M_CPOIST", "poist_mesto", Type::text, "poi_mesto"},
    {"M_CPOIST", "poist_mest", Type::text, "poi_mesto"},
};

/// Older versions kept an employee's insurance number in `cpp`.
void move_insurance_number(db::Cursor& copy) {
    // Without `icp` the old field simply becomes it. When both exist their values have to be
    // merged row by row before `cpp` can go.
    if (!copy.has("icp", Type::text)) {
        copy.rename_field("cpp", "icp");
        // A renamed field keeps its old width, so it is brought to ten here; longer values lose
        // their end.
        if (copy.schema()["icp"].width != 10)
            copy.change_field({.name = "icp", .width = 10}, db::LongText::cut);
        return;
    }
    // A filled `cpp` wins over what `icp` holds, and a blank one leaves `icp` as it is.
    copy.update_all({}, [](db::Cursor& row) {
        if (!row.trimmed("cpp").empty()) row.set("icp", row.trimmed("cpp"));
    });
    copy.drop_field("cpp");
}

/// Opens a copy with today's field names. Only one that needs an upgrade is written to.
std::unique_ptr<db::Cursor> open_upgraded(db::Session& session, const std::string& path,
                                          const std::string& alias) {
    const auto writable = [&] { return session.open_private(path, db::Sharing::exclusive); };
    std::unique_ptr<db::Cursor> copy = session.open_private(path);
    for (const Renaming& each : renamings) {
        if (text::starts_ignoring_case(alias, each.table) && copy->has(each.old_name, each.type) &&
            !copy->has(each.new_name))
            writable()->rename_field(each.old_name, each.new_name);
    }
    if (text::equal_ignoring_case(alias, "M_KMEN") && copy->has("cpp", Type::text))
        move_insurance_number(*writable());
    return copy;
}

// Clears the way for orders that come again: if the copy has one item of order 7 and the live
// table three, all three go, and the append then brings the copy's one. Otherwise the items of
// such an order would pile up.
void erase_items_of_the_same_orders(db::Cursor& live, const db::Cursor& copy) {
    std::unordered_set<std::string> orders;
    copy.scan(db::without_deleted(), [&](const db::Row& item) {
        orders.insert(item.trimmed("id_obj"));
        return true;
    });
    live.erase_all(db::without_deleted() &&
                   db::where([&](const db::Row& item) { return orders.contains(item.trimmed("id_obj")); }));
}

void replace_on_server(odbc::Connection& server, const std::string& table, const db::Cursor& copy) {
    // The emptying and the filling are committed together, so a failed insert does not leave
    // behind a committed empty table.
    odbc::Transaction transaction(server);
    server.execute("DELETE FROM " + odbc::identifier(table));
    suite::insert_rows(server, table, copy, db::without_deleted());
    transaction.commit();
}

}  // namespace

void zalohy::table_append(const std::string& alias, const std::optional<std::string>& czdroj) {
    if (text::is_blank(alias)) return;
    announce_copy(*this, czdroj.value_or(alias));
    const std::optional<std::string> path = find_copy(*this, czdroj.value_or(alias));
    if (!path) return;

    db::Session& session = runtime_.session();
    const auto copy = open_upgraded(session, *path, alias);
    LiveTable live(runtime_, alias, *path, db::Sharing::shared);
    // The erasing and the appending below belong to one batch, which is committed before the table
    // is closed.
    db::Batch batch(*live);
    if (limport && wants_row_keys(session))
        give_row_keys(*session.open_private(*path, db::Sharing::exclusive), *live);
    // Has to precede the append, or it would erase the very items that were just brought in.
    if (lvymena && text::starts_ignoring_case(alias, "O_POLOZKY"))
        erase_items_of_the_same_orders(*live, *copy);
    // Null when the copy can be appended under the names it has; then the copy itself is used.
    const auto renamed = with_tree_key_of(*live, *copy);
    live->append_all(renamed ? *renamed : *copy, db::without_deleted());
    batch.commit();
    live.close();
}

/// Emptying and appending in one step, so that the table is never without rows.
void zalohy::replace_rows(const std::string& alias) {
    announce_copy(*this, alias);
    const std::optional<std::string> path = find_copy(*this, alias);
    if (!path) return;

    const auto copy = open_upgraded(runtime_.session(), *path, alias);
    if (odbc::Connection* server = frame::server_with(runtime_, alias)) {
        // A cursor open under this alias would go on showing the rows from before the replacement.
        runtime_.session().close(alias);
        return replace_on_server(*server, alias, *copy);
    }

    LiveTable live(runtime_, alias, *path, db::Sharing::exclusive);
    // Most tables of most companies are empty, and each rebuild waits for the disk several times.
    if (live->record_count() == 0 && copy->record_count() == 0) return;
    // A copy without rows does get this far when the live table has some, and the refill then
    // leaves the live table empty.
    const auto renamed = with_tree_key_of(*live, *copy);
    live->refill(renamed ? *renamed : *copy, db::without_deleted());
    live.close();
}

}  // namespace virmo::backup
