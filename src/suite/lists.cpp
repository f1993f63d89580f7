/*
 * Derives lists from the table definitions: the databases with their module letters, the backup
 * rows, the ordering of code lists and a table's catalogue row. Facts stated in a definition are
 * laid over the derived ones by overlaid. The backup rows are collected depth first from the
 * tables without a parent, and take their letters from databases(), which is read once and kept.
 */
#include "suite/lists.h"

#include <algorithm>

#include "platform/base/text.h"
#include "suite/server_schema.h"

namespace virmo::suite {
namespace {

std::string text_in(const db::Values& row, std::string_view name) {
    const Value* value = row.find(name);
    return value == nullptr ? std::string() : value->text();
}

db::Values overlaid(db::Values derived, const db::Values& stated) {
    for (const auto& [name, value] : stated) derived.set(name, value);
    return derived;
}

std::vector<Database> read_databases() {
    std::vector<Database> found;
    const Definition modules = definition("e_zozapl");
    for (const db::Values& row : modules.rows) {
        const std::string name = text::lower(text_in(row, "dbc"));
        // Modules may share a database. The first row creates the entry and sets its builders;
        // later rows only add their letters, so rows with A and B for one dbc give "AB".
        auto known = std::ranges::find(found, name, &Database::name);
        if (known == found.end()) {
            // Takes the iterator from insert, as the old one is no longer valid once the vector
            // has grown.
            known = found.insert(known, {name, "", text_in(row, "dbcprg"), text_in(row, "dbcprgj")});
        }
        known->letters += text_in(row, "oznacenie");
    }
    return found;
}

std::string letters_of(const Definition& table) {
    const auto database = std::ranges::find(databases(), table.database, &Database::name);
    return database == databases().end() ? std::string() : database->letters;
}

std::string_view letter_of(Bookkeeping kind) {
    return kind == Bookkeeping::both ? "" : kind == Bookkeeping::single_entry ? "J" : "P";
}

/// An import gives new numbers to a field `primkey`, whether or not it is the primary key.
std::string row_key(const Definition& table) {
    const bool numbered = std::ranges::any_of(table.fields, [](const db::Field& field) {
        return field.name == "primkey" && field.type == db::FieldType::integer;
    });
    return numbered ? "primkey" : table.primary_key();
}

// Needs table.backup to be set, which add_descendants checks. Without a parent, nadralias and
// nkluc are empty and kluc is the table's own primary key.
db::Values backup_row(const Definition& table) {
    const Reference parent = table.parent.value_or(Reference());
    return overlaid({{"alias", text::upper(table.name)},
                     {"nadralias", text::upper(parent.table)},
                     {"nkluc", parent.field},
                     {"kluc", table.parent ? parent.field : table.primary_key()},
                     {"primkey", row_key(table)},
                     {"trieda", letters_of(table)},
                     {"druct", letter_of(table.kind)}},
                    *table.backup);
}

void add_descendants(std::string_view parent, std::vector<db::Values>& rows) {
    for (const Definition& table : definitions()) {
        // A table without a parent counts as a child of "", where backup_rows starts. A table is
        // reached only if its ancestors are backed up too.
        if (!table.backup || (table.parent ? table.parent->table : "") != parent) continue;
        rows.push_back(backup_row(table));
        add_descendants(table.name, rows);
    }
}

}  // namespace

const std::vector<Database>& databases() {
    static const std::vector<Database> all = read_databases();
    return all;
}

std::vector<db::Values> backup_rows() {
    std::vector<db::Values> rows;
    add_descendants("", rows);
    return rows;
}

std::vector<db::Values> ordering_rows() {
    std::vector<db::Values> rows;
    for (const Definition& table : definitions()) {
        // The presence of ciselnik is what counts, not its value.
        if (!table.backup || table.backup->find("ciselnik") == nullptr || table.primary_key().empty())
            continue;
        rows.push_back(
            {{"name_sql", table.name}, {"orderby", odbc::identifier(server_name(table.primary_key()))}});
    }
    return rows;
}

db::Values catalogue_row(const Definition& table) {
    return overlaid({{"alias", text::upper(table.name)},
                     {"databaza", text::upper(table.database)},
                     {"primkey", table.primary_key()}},
                    table.catalogue);
}

}  // namespace virmo::suite
