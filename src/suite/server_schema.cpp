/*
 * Translates between the program's table definitions and the server's columns, and creates or
 * widens server tables accordingly. `server_columns` gives the columns a definition calls for,
 * which `create_server_table` and `upgrade_server_table` can take. In the other direction
 * `cursor_fields` makes fields for fetched columns, preferring the definition's own field over the
 * nearest type. Field names have to go through `server_name` before they are compared with column
 * names.
 */
#include "suite/server_schema.h"

#include <algorithm>
#include <set>

#include "platform/base/text.h"

namespace virmo::suite {
namespace {

using db::FieldType;
using odbc::Column;
using odbc::SqlType;

constexpr int widest_text_field = 254;
constexpr int widest_numeric_field = 20;

// Several field types share one server type: numeric and floating both become numeric, blob and
// general both long binary. The way back is therefore ambiguous, and `field_for` consults the
// definition first.
SqlType server_type(FieldType type) {
    switch (type) {
        case FieldType::character: return SqlType::fixed_text;
        case FieldType::varchar: return SqlType::varying_text;
        case FieldType::memo: return SqlType::long_text;
        case FieldType::numeric:
        case FieldType::floating: return SqlType::numeric;
        case FieldType::integer: return SqlType::integer;
        case FieldType::currency: return SqlType::money;
        case FieldType::double_: return SqlType::floating;
        case FieldType::logical: return SqlType::bit;
        case FieldType::date: return SqlType::date;
        case FieldType::date_time: return SqlType::date_time;
        case FieldType::varbinary: return SqlType::binary;
        case FieldType::blob:
        case FieldType::general: break;
    }
    return SqlType::long_binary;
}

// The field for a column that no definition explains. Text or binary of size 254 keeps its width,
// while 255 becomes a memo or blob.
db::Field nearest_field(const Column& column) {
    const auto sized = [&](FieldType type, FieldType long_type) {
        return column.size > widest_text_field ? db::Field{.type = long_type}
                                               : db::Field{.type = type, .width = column.size};
    };
    switch (column.type) {
        case SqlType::bit: return {.type = FieldType::logical};
        case SqlType::integer: return {.type = FieldType::integer};
        // A column of size 10 with 2 places gets width 12 and 2 decimals; size 38 with 20 places
        // is cut to width 20 and 18 decimals.
        case SqlType::numeric:
            // The width holds the sign and the point too.
            return {.type = FieldType::numeric,
                    .width = std::min(column.size + 2, widest_numeric_field),
                    .decimals = std::min(column.places, widest_numeric_field - 2)};
        case SqlType::money: return {.type = FieldType::currency};
        case SqlType::floating: return {.type = FieldType::double_, .decimals = 15};
        case SqlType::date: return {.type = FieldType::date};
        case SqlType::date_time: return {.type = FieldType::date_time};
        case SqlType::fixed_text: return sized(FieldType::character, FieldType::memo);
        case SqlType::varying_text: return sized(FieldType::varchar, FieldType::memo);
        case SqlType::long_text: return {.type = FieldType::memo};
        case SqlType::binary: return sized(FieldType::varbinary, FieldType::blob);
        // In hexadecimal digits: every copy of a table carries it, and few other programs read a binary
        // field.
        case SqlType::row_version: return {.type = FieldType::character, .width = 16};
        case SqlType::long_binary: break;
    }
    return {.type = FieldType::blob};
}

db::Field field_for(const Column& column, const db::Fields& defined) {
    // The definition's field counts only while the server's column still has the type it would be
    // given. This also restores what `nearest_field` cannot: a numeric field of width 10 with 2
    // decimals is stored with size 9, which alone would come back as width 11.
    const auto own = std::ranges::find_if(defined, [&](const db::Field& field) {
        return text::equal_ignoring_case(server_name(field.name), column.name) &&
               server_column(field).declared_type() == column.declared_type();
    });
    db::Field field = own != defined.end() ? *own : nearest_field(column);
    // Whether nulls are allowed is the column's say, even for a defined field. A column that
    // cannot be written gets a field without nulls.
    field.nullable = column.nullable && column.is_writable();
    return field;
}

/// " NULL", or " NOT NULL" with the blank value for the statements that leave the column out.
std::string null_rule(const Column& column) {
    // The default also matters to `upgrade_server_table`: SQL Server adds a NOT NULL column to a
    // table with rows only if it has a value for them. The default date is the one that a server
    // cursor shows as empty.
    if (column.nullable) return " NULL";
    switch (column.type) {
        case SqlType::fixed_text:
        case SqlType::varying_text:
        case SqlType::long_text: return " NOT NULL DEFAULT ''";
        case SqlType::date:
        case SqlType::date_time: return " NOT NULL DEFAULT '19000101'";
        case SqlType::binary:
        case SqlType::long_binary: return " NOT NULL DEFAULT 0x";
        default: return " NOT NULL DEFAULT 0";
    }
}

std::string declaration(const Column& column) {
    const std::string typed = odbc::identifier(column.name) + ' ' + column.declared_type();
    if (column.identity) return typed + " IDENTITY PRIMARY KEY";
    // The server fills a row version itself, so it gets neither a null rule nor a default.
    return column.type == SqlType::row_version ? typed : typed + null_rule(column);
}

/// A tag on a plain field becomes an index on its column, named like it.
class Indexes {
public:
    Indexes(odbc::Connection& server, const odbc::TableName& table)
        : server_(server),
          table_(table.sql()),
          definition_(find_definition(table.table).value_or(Definition())) {}

    void create(const Column& column) {
        const auto is_on_it = [&](std::string_view key) {
            return text::equal_ignoring_case(server_name(key), column.name);
        };
        // Only a tag whose whole expression is the field's name counts; one on an expression such
        // as upper(name) makes no index here. A table without a definition has no tags and gets no
        // indexes. Several tags on one field still make one index.
        if (!std::ranges::any_of(definition_.tags, is_on_it, &db::Tag::expression)) return;
        server_.execute(fmt::format("CREATE {0}INDEX {1} ON {2} ({1})",
                                    is_on_it(definition_.primary_key()) ? "UNIQUE " : "",
                                    odbc::identifier(column.name), table_));
    }

    void drop(const Column& column) {
        // Relies on `create` naming the index after its column. IF EXISTS covers columns that have
        // none.
        server_.execute(fmt::format("DROP INDEX IF EXISTS {} ON {}", odbc::identifier(column.name), table_));
    }

private:
    odbc::Connection& server_;
    std::string table_;
    Definition definition_;
};

/// The present column with room for all that the wanted one holds.
Column widened(Column present, const Column& wanted) {
    // With another type the present column comes back unchanged, so the caller sees no difference
    // and leaves it alone.
    if (present.type != wanted.type) return present;
    // Whole digits and places are widened apart. Size 10 with 2 places against a wanted size 8
    // with 4 gives 8 whole digits and 4 places, so size 12; the larger size alone would lose whole
    // digits.
    const int whole_digits = std::max(present.size - present.places, wanted.size - wanted.places);
    present.places = std::max(present.places, wanted.places);
    present.size = whole_digits + present.places;
    return present;
}

}  // namespace

bool lives_on_server(const Definition& table) {
    return !table.database.empty() || (table.free && table.backup);
}

// `field_of` in the row copying reverses this renaming, so the two must agree.
std::string server_name(std::string_view field) {
    return text::equal_ignoring_case(field, "key") ? "key_" : std::string(field);
}

Column server_column(const db::Field& field) {
    Column column{.name = server_name(field.name),
                  .type = server_type(field.type),
                  .size = field.width,
                  .nullable = field.nullable};
    if (column.type == SqlType::numeric) {
        column.places = field.decimals;
        // A field's width includes the point and a column's size does not: width 10 with 2
        // decimals becomes size 9, and width 10 without decimals stays 10.
        column.size -= field.decimals > 0 ? 1 : 0;  // the point
    }
    return column;
}

// The server's own two columns enclose the fields: the identity that numbers the rows comes first,
// the row version last.
std::vector<Column> server_columns(const Definition& table) {
    std::vector<Column> columns{{.name = "id_riadok", .type = SqlType::integer, .identity = true}};
    std::ranges::transform(table.fields, std::back_inserter(columns), server_column);
    columns.push_back({.name = "f_timestamp", .type = SqlType::row_version});
    return columns;
}

// Gives exactly one field per column, in the same order; callers use one position for both.
db::Fields cursor_fields(std::string_view table, const std::vector<Column>& columns) {
    const db::Fields defined = find_definition(table).value_or(Definition()).fields;
    db::Fields fields;
    std::set<std::string> taken;
    for (const Column& column : columns) {
        db::Field& field = fields.emplace_back(field_for(column, defined));
        // The number starts at the column's place, counted from one: a third column without a name
        // becomes exp_3, or exp_4 if that is taken. Only a valid name reaches `insert`, which both
        // tests and reserves it.
        field.name = text::lower(column.name);
        // A column may have no name, the name of another, or one that no field can have.
        for (std::size_t number = fields.size();
             !text::is_identifier(field.name) || !taken.insert(field.name).second;) {
            field.name = fmt::format("exp_{}", number++);
        }
    }
    return fields;
}

// The pointer leads into `columns` and lasts only as long as that vector stays as it is.
// `learn_layout` computes a position from it.
const Column* find_column(const std::vector<Column>& columns, std::string_view name) {
    const auto found = std::ranges::find_if(
        columns, [name](const Column& column) { return text::equal_ignoring_case(column.name, name); });
    return found == columns.end() ? nullptr : &*found;
}

void create_server_table(odbc::Connection& server, const odbc::TableName& table,
                         const std::vector<Column>& columns) {
    std::vector<std::string> declarations;
    std::ranges::transform(columns, std::back_inserter(declarations), declaration);
    server.execute(fmt::format("CREATE TABLE {} ({})", table.sql(), text::join(declarations, ", ")));

    Indexes indexes(server, table);
    for (const Column& column : columns) indexes.create(column);
}

// Only adds and widens: columns that are not in `wanted` stay, and so does a column of another
// type. The table's columns are read once, before the first change.
void upgrade_server_table(odbc::Connection& server, const odbc::TableName& table,
                          const std::vector<Column>& wanted) {
    const std::vector<Column> present = server.columns(table);
    Indexes indexes(server, table);
    for (const Column& column : wanted) {
        const Column* found = find_column(present, column.name);
        if (found == nullptr) {
            // A table that was made without the server's own columns has a key of its own.
            if (!column.is_writable()) continue;
            server.execute(fmt::format("ALTER TABLE {} ADD {}", table.sql(), declaration(column)));
            indexes.create(column);
        } else if (const Column wide = widened(*found, column);
                   wide.declared_type() != found->declared_type()) {
            // The index goes first, since SQL Server can refuse to alter a column that an index
            // uses. It is made again afterwards if the definition has a tag for it.
            indexes.drop(column);
            // NULL or NOT NULL is spelled out from the present column, because an ALTER COLUMN
            // that omits it can change whether nulls are allowed.
            server.execute(fmt::format("ALTER TABLE {} ALTER COLUMN {} {} {}", table.sql(),
                                       odbc::identifier(wide.name), wide.declared_type(),
                                       wide.nullable ? "NULL" : "NOT NULL"));
            indexes.create(column);
        }
    }
}

}  // namespace virmo::suite
