#pragma once

#include "platform/runtime/runtime.h"

/// What is done to one table of the DOS version, by the conversion of a whole company and by the restore of a
/// DOS backup alike. A table that is changed must be in exclusive use.
namespace virmo::companydata {

constexpr int dos_code_page = 895;

/// Opens the map DATA29 under that alias, in place of whatever had it.
db::Cursor& open_dos_map(runtime::Runtime& runtime, std::string_view alias);

/// The file of the DOS table that a row of the map names; nothing when the row names none or the directory
/// lacks it.
std::optional<std::string> dos_table_path(const host::Files& files, const db::Row& map_row,
                                          std::string_view directory);

/// The DOS table that a row of the map names, marked with its code page. Null when the row names none or the
/// directory lacks it.
std::unique_ptr<db::Cursor> open_dos_table(db::Session& session, const db::Row& map_row,
                                           std::string_view directory);

/// Copies its rows, without the deleted ones, into a free table in our code page, opens that under the alias
/// and gives its fields the names that the map's row has for them.
db::Cursor& make_work_table(const db::Cursor& dos_table, const db::Row& map_row, const std::string& path,
                            std::string_view alias);

/// Renames by two comma lists, position by position. A field that is missing, or whose new name is taken, is
/// skipped.
void rename_fields(db::Cursor& table, std::string_view old_names, std::string_view new_names);

/// Of the rows with one value of the key expression only the first stays. The others, if there are any, move
/// into a new table at `removed_path`. Gives their number.
std::int64_t remove_duplicates(db::Cursor& table, const std::string& key, const std::string& removed_path);

/// The open alias of that name, or else the table, opened exclusively.
db::Cursor& use_exclusively(db::Session& session, std::string_view name);

/// Stores a code list in the order of its codes and fills `key` and `parent`, which grow as needed: code 12
/// is the node "12_" under "1_", and code 1 stands under the root "0_".
void link_tree(db::Cursor& table, const std::string& code_field);

/// Gives a table these fields, such as "key C(5), parent C(4)". One that it has is never narrowed.
void ensure_fields(db::Cursor& table, std::string_view fields);

/// Widens a character field, unless it holds the longest text of the source's field with `extra` more
/// characters.
void widen_for(const db::Cursor& source, std::string_view source_field, db::Cursor& table,
               std::string_view field, int extra = 0);

/// The same for every character field that both have.
void widen_for(const db::Cursor& source, db::Cursor& table);

}  // namespace virmo::companydata
