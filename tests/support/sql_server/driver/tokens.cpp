/*
 * Cuts a batch into statements of tokens and lets a reader consume a statement from the front.
 * `read_batch` skips the blanks and has `take_token` remove one token at a time from the text.
 * Delimiters are gone afterwards, so the kind of a token is what still tells [FROM] or 'FROM' from
 * the keyword.
 */
#include "support/sql_server/driver/tokens.h"

#include <cctype>

#include "platform/base/text.h"

namespace virmo::test::server {
namespace {

bool is_word_character(char c) {
    // Bytes from 0x80 up count as well, so a name in UTF-8 stays whole. The cast is needed because
    // isalnum is undefined for a negative char.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '@' || (c & 0x80) != 0;
}

/// The text between an opening delimiter and `close`, which stands doubled for itself.
std::string take_quoted(std::string_view& sql, char close) {
    std::string content;
    for (std::size_t at = 1; at < sql.size(); ++at) {
        // Looks one past the delimiter: a second one adds a single character, anything else ends
        // the token. 'it''s' yields it's.
        if (sql[at] == close && (++at == sql.size() || sql[at] != close)) {
            sql.remove_prefix(at);
            return content;
        }
        content += sql[at];
    }
    throw Refusal{"42000", "Unclosed quotation mark."};
}

template <typename Belongs>
std::string take_while(std::string_view& sql, Belongs belongs) {
    std::string run;
    for (; !sql.empty() && belongs(sql.front()); sql.remove_prefix(1)) run += sql.front();
    return run;
}

Token take_token(std::string_view& sql) {
    if (sql.starts_with("N'")) sql.remove_prefix(1);
    const char first = sql.front();
    if (first == '\'') return {Token::string, take_quoted(sql, '\'')};
    if (first == '[') return {Token::delimited, take_quoted(sql, ']')};
    // Asked before the word, since a digit is a word character too. 1.5 and 0x are one token each.
    if (text::is_digit(first)) {
        return {Token::number, take_while(sql, [](char c) { return is_word_character(c) || c == '.'; })};
    }
    if (is_word_character(first)) return {Token::word, take_while(sql, is_word_character)};

    std::string_view symbol = sql.substr(0, 2);
    // SQLite understands these, so they would otherwise pass through the translation unnoticed.
    if (symbol == "||" || symbol == "==" || first == '`' || first == '"') {
        throw Refusal{"42000", "Incorrect syntax near '" + std::string(symbol) + "'."};
    }
    // `Translator::clause` puts a blank after each token, so "<=" cut in two would reach SQLite as
    // "< =".
    if (symbol != "<>" && symbol != "<=" && symbol != ">=" && symbol != "!=") symbol = sql.substr(0, 1);
    sql.remove_prefix(symbol.size());
    return {Token::symbol, std::string(symbol)};
}

}  // namespace

bool Token::is(std::string_view keyword) const {
    return (kind == word || kind == symbol) && text::equal_ignoring_case(text, keyword);
}

std::vector<Tokens> read_batch(std::string_view sql) {
    const auto is_space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::vector<Tokens> batch(1);
    int parameters = 0;
    int depth = 0;
    for (take_while(sql, is_space); !sql.empty(); take_while(sql, is_space)) {
        Token token = take_token(sql);
        // The count runs through the whole batch: in "SELECT ?; SELECT ?" the second parameter is
        // 2.
        if (token.is("?")) token = {Token::parameter, std::to_string(++parameters)};
        depth += token.is("(") - token.is(")");
        // A semicolon inside parentheses stays in its statement, because OPENROWSET separates
        // arguments with it.
        if (token.is(";") && depth == 0) {
            batch.emplace_back();
        } else {
            batch.back().push_back(std::move(token));
        }
    }
    std::erase_if(batch, [](const Tokens& statement) { return statement.empty(); });
    return batch;
}

const Token& TokenReader::peek(std::size_t ahead) const {
    static const Token end;
    return ahead < rest_.size() ? rest_[ahead] : end;
}

const Token& TokenReader::take() {
    if (at_end()) syntax_error();
    // Refers to the caller's tokens, not to the reader, so it outlives the next step but not those
    // tokens.
    const Token& token = rest_.front();
    rest_ = rest_.subspan(1);
    return token;
}

bool TokenReader::accept(std::string_view first, std::string_view second) {
    if (!peek().is(first) || (!second.empty() && !peek(1).is(second))) return false;
    rest_ = rest_.subspan(second.empty() ? 1 : 2);
    return true;
}

void TokenReader::expect(std::string_view keyword) {
    if (!accept(keyword)) syntax_error();
}

std::string TokenReader::name() {
    // Bare KEY is no name, but [KEY] is, as `is` matches no delimited token.
    if (!peek().is_name() || peek().is("KEY")) syntax_error();
    return take().text;
}

void TokenReader::syntax_error() const {
    throw Refusal{"42000", "Incorrect syntax near '" + peek().text + "'."};
}

}  // namespace virmo::test::server
