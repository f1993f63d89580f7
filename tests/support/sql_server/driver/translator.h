#pragma once

#include <functional>

#include "support/sql_server/driver/types.h"

namespace virmo::test::server {

/// A name as SQLite delimits it.
std::string delimited_name(std::string_view name);
std::string string_literal(std::string_view text);

/// Turns T-SQL into SQLite's language. Beside what the two share it knows TOP, delimited and three-part
/// names, `sysobjects`, COLLATE, CONVERT, OPENROWSET (as a query on this same server), ISNULL,
/// SCOPE_IDENTITY and the functions of `functions.cpp`. It does not join texts with "+". `Session` runs USE,
/// CREATE DATABASE, the statements on tables, views and indexes, `sqlzaloha` and `sp_pkeys` itself.
class Translator {
public:
    /// Gives SQLite's name for a database, the current one when the name is empty.
    using SchemaOf = std::function<std::string(const std::string& database)>;

    struct Table {
        std::string schema;
        std::string name;

        std::string sql() const { return schema + '.' + delimited_name(name); }
    };

    Translator(TokenReader& tokens, SchemaOf schema_of, std::span<const Value> parameters)
        : tokens_(tokens), schema_of_(std::move(schema_of)), parameters_(parameters) {}

    /// Takes tokens up to the end or to the parenthesis that closes the present level.
    std::string clause();
    Table table();

private:
    std::string term();
    std::string source();
    std::string parenthesised();
    std::string remote_query();

    TokenReader& tokens_;
    SchemaOf schema_of_;
    std::span<const Value> parameters_;
};

}  // namespace virmo::test::server
