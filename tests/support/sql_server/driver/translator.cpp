/*
 * Rewrites one statement by recursive descent over its tokens. `clause` walks one level of
 * parentheses and hands what follows FROM, JOIN, INTO and UPDATE to `source` and the rest to
 * `term`, and both come back to `clause` for a nested level. They all move one shared reader, so
 * each has to leave it just past what it translated. Words without a rule here go to SQLite as
 * they are.
 */
#include "support/sql_server/driver/translator.h"

#include "platform/base/error.h"
#include "platform/base/text.h"

namespace virmo::test::server {
namespace {

// Applied only before an opening parenthesis, so LEFT JOIN stays as it is. `left` and `right` are
// delimited because SQLite has them as keywords of joins.
const text::NameMap<std::string> renamed_functions{
    {"ISNULL", "IFNULL"}, {"LEFT", "`left`"}, {"RIGHT", "`right`"}, {"SCOPE_IDENTITY", "last_insert_rowid"}};

/// What SQLite would take and the server does not.
bool is_foreign(const Token& token) {
    return token.is("LIMIT") || token.is("IFNULL") || token.is("TRUE") || token.is("FALSE") ||
           token.is("KEY");
}

}  // namespace

std::string delimited_name(std::string_view name) {
    // Between backticks SQLite sees nothing but a name, while an unknown name in double quotes may
    // be taken for a text.
    return '`' + text::replace_all(name, "`", "``") + '`';
}

std::string string_literal(std::string_view text) {
    return '\'' + text::replace_all(text, "'", "''") + '\'';
}

std::string Translator::clause() {
    std::string sql;
    std::string limit;
    const auto take_limit = [&] {
        // TOP stands in front, but LIMIT has to end the query: with the schema main, SELECT TOP 5
        // a FROM t becomes SELECT a FROM main.`t` LIMIT 5. Each level of parentheses keeps its own
        // limit.
        if (tokens_.accept("TOP"))
            limit = " LIMIT " + (tokens_.peek().is("(") ? parenthesised() : tokens_.take().text);
    };

    while (!tokens_.at_end() && !tokens_.peek().is(")")) {
        const Token& token = tokens_.peek();
        if (token.is("FROM") || token.is("JOIN") || token.is("INTO") || token.is("UPDATE")) {
            sql += tokens_.take().text + ' ';
            take_limit();
            sql += source() + ' ';
        } else {
            sql += term() + ' ';
            take_limit();
        }
    }
    return sql + limit;
}

std::string Translator::term() {
    if (tokens_.peek().is("(")) return parenthesised();
    if (is_foreign(tokens_.peek())) tokens_.syntax_error();
    if (tokens_.accept("COLLATE")) return tokens_.name(), "";
    if (tokens_.accept("CONVERT", "(")) {
        const std::string type = ColumnType::read(tokens_).stored_name();
        // The comma after the type is still unread, so `clause` brings it along with the value.
        const std::string sql = "conform(" + string_literal(type) + clause();
        tokens_.expect(")");
        return sql + ')';
    }

    // Only a column brings the server's collation into a comparison, so every other text is given it.
    const Token& token = tokens_.take();
    switch (token.kind) {
        case Token::delimited: return delimited_name(token.text);
        case Token::string: return string_literal(token.text) + " COLLATE server";
        case Token::number: return token.text == "0x" ? "X''" : token.text;
        case Token::parameter: {
            // The number counts through the batch, so `parameters_` has to hold the values of the
            // whole batch, not of this statement.
            const auto number = std::stoul(token.text);
            if (number > parameters_.size()) throw Refusal{"07002", "COUNT field incorrect."};
            return '?' + token.text + (parameters_[number - 1].is_text() ? " COLLATE server" : "");
        }
        default:
            const auto renamed = renamed_functions.find(token.text);
            return renamed != renamed_functions.end() && tokens_.peek().is("(") ? renamed->second
                                                                                : token.text;
    }
}

std::string Translator::parenthesised() {
    tokens_.expect("(");
    const std::string inside = clause();
    tokens_.expect(")");
    return '(' + inside + ')';
}

std::string Translator::source() {
    if (tokens_.peek().is("(")) return parenthesised();
    if (tokens_.accept("OPENROWSET", "(")) return remote_query();

    const Table named = table();
    if (!text::equal_ignoring_case(named.name, "sysobjects")) return named.sql();
    // SQLite creates sqlite_sequence itself for AUTOINCREMENT columns, so it is kept out of the
    // list of objects.
    return fmt::format(
        "(SELECT name COLLATE server AS name FROM {}.sqlite_master "
        "WHERE type IN ('table', 'view') AND name <> 'sqlite_sequence')",
        named.schema);
}

std::string Translator::remote_query() {
    // The provider, the login and the query: the server takes nothing but literals here.
    std::string query;
    // Each literal replaces the one before, so the last, the query, is what remains.
    do {
        if (tokens_.peek().kind != Token::string) tokens_.syntax_error();
        query = tokens_.take().text;
    } while (tokens_.accept(",") || tokens_.accept(";"));
    tokens_.expect(")");

    const std::vector<Tokens> batch = read_batch(query);
    if (batch.size() != 1) tokens_.syntax_error();
    TokenReader remote(batch.front());
    // The query gets no parameters, so a ? in it is refused with 07002.
    return '(' + Translator(remote, schema_of_, {}).clause() + ')';
}

Translator::Table Translator::table() {
    std::vector<std::string> parts{tokens_.name()};
    while (tokens_.accept(".")) parts.push_back(tokens_.peek().is(".") ? "dbo" : tokens_.name());
    if (parts.size() > 3 ||
        (parts.size() > 1 && !text::equal_ignoring_case(parts[parts.size() - 2], "dbo"))) {
        throw Refusal{"42S02", "Invalid object name '" + text::join(parts, ".") + "'."};
    }
    return {schema_of_(parts.size() == 3 ? parts.front() : ""), parts.back()};
}

}  // namespace virmo::test::server
