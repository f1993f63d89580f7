/*
 * Reads the rest of a T-SQL definition token by token, runs the matching SQLite statement and then
 * has `guard` write triggers that call `conform` on what is stored. A column's declaration keeps
 * the server's type name, size and places, and `guard` builds the triggers from the columns that
 * SQLite reports. So the table must exist before `guard` runs, and `guard` must run again when its
 * columns change. Index statements write no triggers.
 */
#include "support/sql_server/driver/tables.h"

#include "platform/base/text.h"

namespace virmo::test::server {
namespace {

using Table = Translator::Table;

/// The part of a column's definition that ALTER COLUMN replaces.
std::string heading(const ResultColumn& column) {
    // ALTER COLUMN looks for this exact text in the stored CREATE TABLE, so a definition has to
    // take it from here. A nullable numeric(10,2) column `price` gives "`price` BLOB_numeric(10,2)
    // NULL".
    return fmt::format("{} {} {}", delimited_name(column.name), column.type.stored_name(),
                       column.nullable ? "NULL" : "NOT NULL");
}

// Conforms the default beforehand, since rows that exist when ADD brings in the column show it
// without passing a trigger. 'ab' for a char(4) column becomes 'ab  '.
std::string default_value(TokenReader& tokens, const ColumnType& type) {
    const Token& token = tokens.take();
    // Must come first: the token is a text to `conform`, which refuses a text for a column of
    // bytes.
    if (token.text == "0x") return "X''";
    const std::string value = shown(type.conform(token.text));
    return token.kind == Token::string ? string_literal(value) : value;
}

std::string column_definition(TokenReader& tokens) {
    ResultColumn column{.name = tokens.name(), .type = ColumnType::read(tokens)};
    std::string constraints = " COLLATE server";
    // Constraints may come in any order. What no branch knows ends in the last one as a syntax
    // error, as the parenthesis of IDENTITY(1,1) does.
    while (!tokens.at_end() && !tokens.peek().is(",") && !tokens.peek().is(")")) {
        if (tokens.accept("IDENTITY")) {
            column.identity = true;
        } else if (tokens.accept("PRIMARY", "KEY")) {
            column.nullable = false, constraints += " PRIMARY KEY";
        } else if (tokens.accept("UNIQUE")) {
            constraints += " UNIQUE";
        } else if (tokens.accept("NOT", "NULL")) {
            column.nullable = false;
        } else if (tokens.accept("DEFAULT")) {
            constraints += " DEFAULT " + default_value(tokens, column.type);
        } else if (tokens.accept("COLLATE")) {
            tokens.name();
        } else {
            tokens.expect("NULL");
        }
    }
    // A trigger fills the row version after the row is stored, so NOT NULL would refuse any
    // insert.
    if (column.type.family == ColumnType::row_version) column.nullable = true;
    // SQLite allows AUTOINCREMENT on nothing but INTEGER PRIMARY KEY, so an identity column gives
    // up its declared type and the constraints gathered above.
    return column.identity ? delimited_name(column.name) + " INTEGER PRIMARY KEY AUTOINCREMENT"
                           : heading(column) + constraints;
}

/// "PRIMARY KEY (a, b)", "UNIQUE (a, b)" or a column.
std::string table_element(TokenReader& tokens) {
    const char* key = tokens.accept("PRIMARY", "KEY") ? "PRIMARY KEY"
                      : tokens.accept("UNIQUE")       ? "UNIQUE"
                                                      : nullptr;
    if (key == nullptr) return column_definition(tokens);

    std::vector<std::string> names;
    tokens.expect("(");
    do names.push_back(delimited_name(tokens.name()));
    while (tokens.accept(","));
    tokens.expect(")");
    return fmt::format("{} ({})", key, text::join(names, ", "));
}

std::vector<ResultColumn> columns_of(Database& database, const Table& table) {
    // LIMIT 0 brings the columns' descriptions without a row, so an empty table serves as well.
    return database.run("SELECT * FROM " + table.sql() + " LIMIT 0").columns;
}

void guard(Database& database, const Table& table) {
    std::vector<std::string> assignments;
    // Starts as false, so that a table without such columns refuses no insert. With an identity
    // `id` and a row version `rv` it grows to "0 OR new.`id` <> -1 OR new.`rv` IS NOT NULL".
    std::string inserts_own = "0";
    std::vector<std::string> own_columns;
    for (const ResultColumn& column : columns_of(database, table)) {
        const std::string name = delimited_name(column.name);
        if (column.identity) {
            // In a BEFORE INSERT trigger SQLite shows -1 for a key that the statement leaves out.
            inserts_own += " OR new." + name + " <> -1";
            own_columns.push_back(name);
        } else if (column.type.family == ColumnType::row_version) {
            inserts_own += " OR new." + name + " IS NOT NULL";
            assignments.push_back(name + " = next_row_version()");
        } else {
            assignments.push_back(fmt::format("{0} = conform('{1}', {0})", name, column.type.stored_name()));
        }
    }

    const auto trigger = [&](const std::string& event, const std::string& action) {
        // The event is part of the trigger's name, so that each has its own, and the drop lets
        // `guard` run again after ALTER TABLE.
        const std::string name = Table{table.schema, table.name + ' ' + event}.sql();
        database.run("DROP TRIGGER IF EXISTS " + name);
        database.run(fmt::format("CREATE TRIGGER {} {} ON {} BEGIN {}; END", name, event,
                                 delimited_name(table.name), action));
    };
    const std::string refusal = "SELECT RAISE(ABORT, '23000|The server fills this column itself.')";
    trigger("BEFORE INSERT", refusal + " WHERE " + inserts_own);
    for (const std::string& name : own_columns) trigger("BEFORE UPDATE OF " + name, refusal);
    // With identity columns alone there is nothing to set, and an empty SET would not parse.
    if (assignments.empty()) return;

    const std::string conform = fmt::format("UPDATE {} SET {} WHERE rowid = new.rowid",
                                            delimited_name(table.name), text::join(assignments, ", "));
    // This update fires AFTER UPDATE too, so a new row is conformed twice and `conform` must leave
    // its own result unchanged. AFTER UPDATE does not fire itself while SQLite's
    // recursive_triggers is off, as it is by default.
    trigger("AFTER INSERT", conform);
    trigger("AFTER UPDATE", conform);
}

/// The index and its table, from "name ON table". In SQLite an index needs a name that no other table's has.
std::pair<Table, Table> read_index(Translator& translator, TokenReader& tokens) {
    // The translator must stand on the same reader as `tokens`, for it goes on right after ON.
    // Index ix on table orders is stored as `orders ix`.
    const std::string name = tokens.name();
    tokens.expect("ON");
    const Table table = translator.table();
    return {{table.schema, table.name + ' ' + name}, table};
}

// SQLite also lists the indexes that it makes for UNIQUE constraints, so a column in one of those
// is refused as well.
void refuse_indexed(Database& database, const Table& table, const std::string& column) {
    const Value names[] = {table.name, table.schema, column};
    const char* indexes =
        "SELECT 1 FROM pragma_index_list(?1, ?2) AS it, pragma_index_info(it.name, ?2) AS part "
        "WHERE part.name = ?3 COLLATE NOCASE";
    if (!database.run(indexes, names).rows.empty())
        throw Refusal{"42000", "An index depends on column " + column};
}

void alter_column(Database& database, const Table& table, TokenReader& tokens) {
    ResultColumn wanted{.name = tokens.name(), .type = ColumnType::read(tokens)};
    wanted.nullable = !tokens.accept("NOT", "NULL");
    tokens.accept("NULL");
    refuse_indexed(database, table, wanted.name);
    const ResultColumn present =
        database.run(fmt::format("SELECT {} FROM {} LIMIT 0", delimited_name(wanted.name), table.sql()))
            .columns.at(0);

    // SQLite alters no column, but lets its schema be rewritten.
    const std::string pragma = "PRAGMA " + table.schema;
    const std::int64_t version = database.run(pragma + ".schema_version").rows.at(0).at(0).integer();
    const Value texts[] = {heading(present), heading(wanted), table.name};
    database.run("PRAGMA writable_schema = ON");
    // The replacement changes nothing unless the present heading matches the stored text to the
    // letter.
    database.run(
        fmt::format("UPDATE {}.sqlite_master SET sql = replace(sql, ?, ?) WHERE name = ? COLLATE NOCASE",
                    table.schema),
        texts);
    // A new version makes SQLite read the schema again, where prepared statements would otherwise
    // keep the old definition.
    database.run(fmt::format("{}.schema_version = {}", pragma, version + 1));
    database.run("PRAGMA writable_schema = RESET");

    // The triggers still name the old type. They are rewritten before the update below, which
    // sends each row through them and so brings stored values to the new type.
    guard(database, table);
    database.run(fmt::format("UPDATE {0} SET {1} = {1}", table.sql(), delimited_name(wanted.name)));
}

}  // namespace

void create_table(Database& database, const Table& table, TokenReader& tokens) {
    std::vector<std::string> elements;
    tokens.expect("(");
    do elements.push_back(table_element(tokens));
    while (tokens.accept(","));
    tokens.expect(")");

    database.run(fmt::format("CREATE TABLE {} ({})", table.sql(), text::join(elements, ", ")));
    guard(database, table);
}

void alter_table(Database& database, const Table& table, TokenReader& tokens) {
    if (tokens.accept("ALTER", "COLUMN")) return alter_column(database, table, tokens);

    tokens.expect("ADD");
    database.run("ALTER TABLE " + table.sql() + " ADD " + column_definition(tokens));
    guard(database, table);
}

void create_index(Database& database, Translator& translator, TokenReader& tokens) {
    const char* unique = tokens.accept("UNIQUE") ? "UNIQUE" : "";
    tokens.expect("INDEX");
    const auto [index, table] = read_index(translator, tokens);
    // SQLite takes the schema with the index and none after ON. `clause` translates what is left,
    // the list of columns.
    database.run(fmt::format("CREATE {} INDEX {} ON {} {}", unique, index.sql(), delimited_name(table.name),
                             translator.clause()));
}

void drop_index(Database& database, Translator& translator, TokenReader& tokens) {
    const char* lenient = tokens.accept("IF", "EXISTS") ? "IF EXISTS" : "";
    // The ON part is needed even with IF EXISTS, as the table's name belongs to the index's stored
    // name.
    database.run(fmt::format("DROP INDEX {} {}", lenient, read_index(translator, tokens).first.sql()));
}

}  // namespace virmo::test::server
