#pragma once

#include "support/sql_server/driver/database.h"
#include "support/sql_server/driver/translator.h"

/// SQLite takes any value in any column. Triggers on each table make it as strict as the server.
namespace virmo::test::server {

/// What follows CREATE TABLE and the name. An identity column is the table's primary key.
void create_table(Database& database, const Translator::Table& table, TokenReader& tokens);
/// What follows ALTER TABLE and the name: ADD or ALTER COLUMN, with one column.
void alter_table(Database& database, const Translator::Table& table, TokenReader& tokens);

/// What follows CREATE in CREATE [UNIQUE] INDEX.
void create_index(Database& database, Translator& translator, TokenReader& tokens);
/// What follows DROP INDEX.
void drop_index(Database& database, Translator& translator, TokenReader& tokens);

}  // namespace virmo::test::server
