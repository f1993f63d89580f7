/*
 * Finds, opens, copies and repairs single tables of the DOS version. A row of the map DATA29 gives
 * the file name and two lists of field names; the table found through it is opened privately, its
 * live rows are copied into a work table, and the fields are renamed in that copy, so the DOS file
 * keeps its own rows and field names. The remaining functions work on the table they are given:
 * they drop repeated keys, order a code list as a tree, and add or widen fields.
 */
#include "companydata/dos_tables.h"

#include <algorithm>
#include <unordered_set>

#include "companydata/structure.h"
#include "platform/db/row_expression.h"
#include "suite/vmtabini.h"

namespace virmo::companydata {
namespace {

// Shared by the scans, copies and updates below so that they agree on which rows count: a deleted
// row neither widens a field nor makes another row a repeat.
db::Where live_rows() {
    return db::whole_table() && db::without_deleted();
}

}  // namespace

db::Cursor& open_dos_map(runtime::Runtime& runtime, std::string_view alias) {
    runtime.session().close("data29");
    runtime.session().close(alias);
    db::Cursor* map = suite::vmtabini(runtime, "DATA29", alias);
    if (map == nullptr) fail(Errc::file_not_found, "Prevodovú tabuľku DATA29 sa nepodarilo otvoriť");
    return *map;
}

std::optional<std::string> dos_table_path(const host::Files& files, const db::Row& map_row,
                                          std::string_view directory) {
    // Both cells must be filled, though `malias` is only tested here and takes no part in the
    // path.
    if (map_row.trimmed("daba").empty() || map_row.trimmed("malias").empty()) return std::nullopt;

    const std::string file = host::path::with_default_extension(map_row.trimmed("daba"), "dbf");
    const std::string path = files.full(host::path::join(text::trim(directory), file));
    if (!files.is_file(path)) return std::nullopt;
    return path;
}

std::unique_ptr<db::Cursor> open_dos_table(db::Session& session, const db::Row& map_row,
                                           std::string_view directory) {
    const std::optional<std::string> path = dos_table_path(session.storage.files, map_row, directory);
    if (!path) return nullptr;
    // Marked by path before the open, so that the cursor opens a file that already carries its
    // code page.
    session.mark_code_page(*path, dos_code_page);
    return session.open_private(*path);
}

db::Cursor& make_work_table(const db::Cursor& dos_table, const db::Row& map_row, const std::string& path,
                            std::string_view alias) {
    db::Session& session = dos_table.session();
    session.close(alias);
    dos_table.copy_to(path, live_rows());
    // Exclusive, because the renaming restructures the table. The cursor gets its alias only after
    // that, so a failed renaming leaves nothing open under the alias.
    std::unique_ptr<db::Cursor> copy = session.open_private(path, db::Sharing::exclusive);
    rename_fields(*copy, map_row.trimmed("stpolia"), map_row.trimmed("npolia"));
    return session.adopt(alias, std::move(copy));
}

void rename_fields(db::Cursor& table, std::string_view old_names, std::string_view new_names) {
    const std::vector<std::string> from = text::list_items(text::lower(old_names));
    const std::vector<std::string> to = text::list_items(text::lower(new_names));
    // Checked before anything changes. With three old names and two new ones the message names the
    // third; surplus new names are ignored.
    if (to.size() < from.size()) fail(Errc::invalid_argument, "Pole {} nemá nový názov", from[to.size()]);

    db::Fields fields = table.schema().fields();
    // Searches the list as renamed so far, so the order of the pairs matters. In a table with a
    // and b, the lists "a,b" and "b,c" skip the first pair, because b is still taken, and end with
    // a and c; "b,a" and "c,b" rename both.
    const auto named = [&](const std::string& name) {
        return std::ranges::find(fields, name, &db::Field::name);
    };
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (named(from[i]) != fields.end() && named(to[i]) == fields.end()) named(from[i])->name = to[i];
    }
    if (fields == table.schema().fields()) return;

    std::map<std::string, std::string> predecessors;
    // Renaming moves no field, so the old name at the same position tells `restructure` where the
    // data of each field comes from.
    for (std::size_t i = 0; i < fields.size(); ++i) predecessors[fields[i].name] = table.schema()[i].name;
    table.restructure(fields, predecessors);
}

std::int64_t remove_duplicates(db::Cursor& table, const std::string& key, const std::string& removed_path) {
    const db::RowExpression key_of(table.session(), key, table.alias());
    std::unordered_set<std::string> seen;
    std::unordered_set<db::RecordNumber> repeats;
    table.scan(live_rows(), [&](const db::Row& row) {
        // The scan order decides which row is the first and stays. Repeats are remembered by
        // record number, which holds only until the refill below.
        if (!seen.insert(identity_key(key_of.value(row))).second) repeats.insert(row.record());
        return true;
    });
    if (repeats.empty()) return 0;

    const auto is_repeat = [&](const db::Row& row) { return repeats.contains(row.record()); };
    table.copy_to(removed_path, live_rows() && db::where(is_repeat));
    // Comes after the copy, since it takes the repeats out of the table. Deleted rows go with
    // them, but only here: without repeats the table is left untouched.
    table.refill(table, live_rows() && db::where(std::not_fn(is_repeat)));
    return std::ssize(repeats);
}

db::Cursor& use_exclusively(db::Session& session, std::string_view name) {
    db::Cursor* open = session.find(name);
    return open != nullptr ? *open : session.open(name, db::Sharing::exclusive);
}

void link_tree(db::Cursor& table, const std::string& code_field) {
    table.set_filter("");
    // The key is the code and an underscore, hence one more character. A parent loses a character
    // and gains the underscore: code 123 gives "123_" and "12_".
    widen_for(table, code_field, table, "key", 1);
    widen_for(table, code_field, table, "parent");
    // Sorting only sets the order of reading. Refilling the table from itself then stores the rows
    // in that order, without the deleted ones.
    table.sort_by({{code_field}});
    table.refill(table, db::without_deleted());

    table.update_all(live_rows(), [&](db::Cursor& row) {
        const std::string code = row.trimmed(code_field);
        const std::size_t length = text::length(code);
        const std::string above = length > 1 ? text::trim(text::left(code, length - 1)) : "0";
        row.set({{"key", code + "_"}, {"parent", above + "_"}});
    });
}

void ensure_fields(db::Cursor& table, std::string_view fields) {
    give_fields(table, upgraded(table, db::parse_fields(fields)));
}

void widen_for(const db::Cursor& source, std::string_view source_field, db::Cursor& table,
               std::string_view field, int extra) {
    db::Field wide = table.schema()[field];
    // The declared widths are compared first, which often saves the scan. From C(10) with one
    // extra into C(8), 11 does not fit, so the texts are measured: a longest text of 6 needs 7 and
    // leaves the field alone, one of 9 widens it to 10.
    if (source.schema()[source_field].width + extra <= wide.width) return;

    source.scan(live_rows(), [&](const db::Row& row) {
        const auto length = static_cast<int>(text::length(text::trim_right(row.text(source_field))));
        wide.width = std::max(wide.width, length + extra);
        return true;
    });
    if (wide != table.schema()[field]) table.change_field(wide);
}

void widen_for(const db::Cursor& source, db::Cursor& table) {
    for (const db::Field& field : source.schema().fields()) {
        // A field of the same name but another type is left as it is, and so are fields of other
        // types than character.
        const bool is_shared = table.has(field.name) && table.schema()[field.name].type == field.type;
        if (is_shared && field.type == db::FieldType::character)
            widen_for(source, field.name, table, field.name);
    }
}

}  // namespace virmo::companydata
