/*
 * Cuts the text of an expression into words, symbols and literals, then hands them to a parser
 * through a cursor. The constructor of Tokens runs the lexer over the whole text, so a lexical
 * error is thrown there and not while tokens are taken. The lexer eats its text from the front and
 * remembers whether the last token was a name, since brackets and dotted words read differently
 * straight after one. The list closes with an end token, on which the cursor methods rely.
 */
#include "platform/expr/tokens.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/base/error.h"
#include "platform/base/formats.h"
#include "platform/base/text.h"

namespace virmo::expr {
namespace {

using Kind = Token::Kind;

/// The longer ones first.
constexpr std::array symbols{"->", "**", "==", "<>", "!=", "<=", ">=", "=<", "=>", "+", "-", "*", "/", "%",
                             "^",  "=",  "#",  "<",  ">",  "$",  "!",  "(",  ")",  "[", "]", ",", ".", "?"};

[[noreturn]] void syntax_error(std::size_t position, std::string_view problem) {
    fail(Errc::syntax, "Syntax error at position {}: {}", position, problem);
}

bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_name_character(char c) {
    return is_letter(c) || text::is_digit(c);
}

Token literal_token(Value value) {
    return {.kind = Kind::literal, .value = std::move(value)};
}

class Lexer {
public:
    explicit Lexer(std::string_view text) : rest_(text) {}

    Token next() {
        skip_space();
        start_ = position_;
        Token token = rest_.empty() ? Token() : read();
        token.position = start_;
        // An operand follows the words and, or, not, so in `not[x]` the bracket encloses a text,
        // while in `a[1]` it opens a subscript.
        after_name_ =
            token.kind == Kind::word && token.text != "and" && token.text != "or" && token.text != "not";
        return token;
    }

private:
    char peek(std::size_t ahead) const { return ahead < rest_.size() ? rest_[ahead] : '\0'; }

    // Needs no bounds check: past the end peek() gives NUL, which belongs to no run.
    std::size_t end_of_run(std::size_t from, bool (*belongs)(char)) const {
        while (belongs(peek(from))) ++from;
        return from;
    }

    std::string_view take(std::size_t size) {
        const std::string_view taken = rest_.substr(0, size);
        rest_.remove_prefix(taken.size());
        position_ += text::length(taken);
        return taken;
    }

    /// A semicolon continues a stored text on its next line.
    void skip_space() {
        while (true) {
            // Space after a name cancels the subscript: `a [b]` is a name and then a text. With
            // nothing but space left, npos takes it all.
            if (!take(rest_.find_first_not_of(" \t\r\n")).empty()) after_name_ = false;
            if (peek(0) != ';') return;
            // The semicolon must be the last thing on its line, blanks aside, or end the text. Any
            // other stays in place, and read() rejects it.
            const std::size_t next = rest_.find_first_not_of(" \t", 1);
            if (next != std::string_view::npos && rest_[next] != '\r' && rest_[next] != '\n') return;
            take(1);
        }
    }

    // The order of the tests matters. `0h` goes before the digits, or 0hFF would be the number 0
    // and a name; numbers such as .5 and the dotted words go before the symbols, which include the
    // plain point.
    Token read() {
        const char first = peek(0);
        if (is_letter(first)) return {Kind::word, text::lower(take(end_of_run(0, is_name_character)))};
        if (first == '0' && (peek(1) == 'h' || peek(1) == 'H')) return literal_token(bytes());
        if (text::is_digit(first) || (first == '.' && text::is_digit(peek(1))))
            return literal_token(number());
        if (first == '\'' || first == '"') return literal_token(enclosed(first));
        // Straight after a name a bracket opens a subscript.
        if (first == '[' && !after_name_) return literal_token(enclosed(']'));
        if (first == '{') return literal_token(date(text::trim_view(enclosed('}'))));
        if (first == '.') {
            if (std::optional<Token> token = dotted_word()) return std::move(*token);
        }
        for (const std::string_view symbol : symbols) {
            if (rest_.starts_with(symbol)) return {Kind::symbol, std::string(take(symbol.size()))};
        }
        syntax_error(start_, "unexpected character");
    }

    std::optional<Token> dotted_word() {
        // In `.and.` the closing point is at 4, so the word is the 3 characters from 1, and the
        // token takes 5.
        const std::size_t end = end_of_run(1, is_letter);
        if (peek(end) != '.') return std::nullopt;

        const std::string word = text::lower(rest_.substr(1, end - 1));
        const bool is_operator = word == "and" || word == "or" || word == "not";
        if (after_name_ && !is_operator) return std::nullopt;  // a member, as in `form.t.value`

        Token token;
        if (is_operator) {
            token = {Kind::word, word};
        } else if (word == "t" || word == "f") {
            token = literal_token(word == "t");
        } else if (word == "null") {
            token = literal_token({});
        } else {
            return std::nullopt;
        }
        take(end + 1);
        return token;
    }

    Decimal number() {
        std::size_t end = end_of_run(0, text::is_digit);
        // The point of "1.AND." belongs to the operator.
        if (peek(end) == '.' && !is_letter(peek(end + 1))) end = end_of_run(end + 1, text::is_digit);
        if (peek(end) == 'e' || peek(end) == 'E') {
            // An e without digits after it is left for the next token: `2e-3` is taken whole,
            // `2em` gives 2 and the word em.
            const std::size_t exponent = end + (peek(end + 1) == '-' || peek(end + 1) == '+' ? 2 : 1);
            if (text::is_digit(peek(exponent))) end = end_of_run(exponent, text::is_digit);
        }
        std::optional<Decimal> number;
        attempt([&] { number = Decimal::parse(take(end)); });
        if (!number) syntax_error(start_, "the number is too large");
        return *number;
    }

    Bytes bytes() {
        // Takes letters beyond F as well, so that `0h1G` fails as a whole. A bare `0h` is an empty
        // value.
        std::string_view digits = take(end_of_run(0, is_name_character)).substr(2);
        Bytes bytes;
        for (; !digits.empty(); digits.remove_prefix(2)) {
            unsigned char byte = 0;
            if (digits.size() < 2 ||
                std::from_chars(digits.data(), digits.data() + 2, byte, 16).ptr != digits.data() + 2) {
                syntax_error(start_, "pairs of hexadecimal digits expected");
            }
            bytes.data += static_cast<char>(byte);
        }
        return bytes;
    }

    std::string_view enclosed(char closing) {
        // The search starts behind the opening character, because a quote closes with the same
        // one. There is no escape for the closing character.
        const std::size_t end = rest_.find(closing, 1);
        if (end == std::string_view::npos)
            syntax_error(start_, fmt::format("the closing {} is missing", closing));
        return take(end + 1).substr(1, end - 1);
    }

    /// "^2024-12-31", or "31.12.2024" whatever the settings, and perhaps a time.
    Value date(std::string_view content) const {
        const DateTime time = Formats().parse_date_time(content);
        // An empty result means a blank date or a wrong one. Separators alone, as in `{}` or `{.
        // .}`, make the blank date.
        if (time.is_empty() && content.find_first_not_of(" ./-:^,") != std::string_view::npos) {
            syntax_error(start_, "invalid date");
        }
        // A colon or comma marks a time even at midnight: `{^2024-12-31 00:00}` stays a time, but
        // without its 00:00 it is a date.
        const bool timed = content.find_first_of(":,") != std::string_view::npos || time.second_of_day() != 0;
        return timed ? Value(time) : Value(time.date());
    }

    std::string_view rest_;
    std::size_t position_ = 1;
    std::size_t start_ = 1;
    bool after_name_ = false;
};

}  // namespace

Tokens::Tokens(std::string_view text) {
    Lexer lexer(text);
    // Runs at least once, so an empty text still yields its end token and tokens_ is never empty,
    // as peek() requires.
    do {
        tokens_.push_back(lexer.next());
    } while (tokens_.back().kind != Kind::end);
}

const Token& Tokens::peek(std::size_t ahead) const {
    // With 3 tokens, any index from 2 on gives the end token, so next_ may run past the list.
    return tokens_[std::min(next_ + ahead, tokens_.size() - 1)];
}

const Token& Tokens::take() {
    const Token& token = peek();
    ++next_;
    return token;
}

bool Tokens::accept(std::string_view text) {
    // Words are stored in lower case, so callers pass lower case. A literal has an empty text, so
    // a quoted 'and' does not pass for the operator.
    if (!at(text)) return false;
    ++next_;
    return true;
}

void Tokens::expect(std::string_view text) {
    if (!accept(text)) reject(text::upper(text) + " expected");
}

std::string Tokens::expect_word() {
    if (peek().kind != Kind::word) reject("a name expected");
    return take().text;
}

void Tokens::expect_end() const {
    if (peek().kind != Kind::end) reject("the end expected");
}

void Tokens::reject(std::string_view problem) const {
    syntax_error(peek().position, problem);
}

}  // namespace virmo::expr
