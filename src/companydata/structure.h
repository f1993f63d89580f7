#pragma once

#include "platform/db/session.h"

/// Comparing and merging the structures of tables, without ever cutting a stored value.
namespace virmo::companydata {

/// The field that a table's field becomes under a newer definition: of the wanted type, but never narrower
/// than it was, and as it was where the wanted type could not hold its values.
db::Field upgraded(const db::Cursor& table, const db::Field& wanted);

/// The table's fields after an upgrade to `wanted`: none goes, and those it lacks follow the others.
db::Fields upgraded(const db::Cursor& table, const db::Fields& wanted);

/// Gives a table in exclusive use these fields, unless it has them.
void give_fields(db::Cursor& table, const db::Fields& fields);

/// Widens the fields of a table in exclusive use so that they hold the values of the source's.
void make_room_for(const db::Cursor& source, db::Cursor& target);

/// An in-memory copy that shows, in key order, one row for each value of the key: the first that is not
/// deleted, or else the first.
std::unique_ptr<db::Cursor> one_row_per_key(const db::Cursor& table, const std::string& key);

}  // namespace virmo::companydata
