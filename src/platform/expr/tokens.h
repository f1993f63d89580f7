#pragma once

#include <string>
#include <vector>

#include "platform/base/value.h"

namespace virmo::expr {

struct Token {
    enum class Kind { word, symbol, literal, end };

    Kind kind = Kind::end;
    /// A word in lower case or a symbol. `.AND.`, `.OR.` and `.NOT.` are the words without their points.
    std::string text;
    Value value;
    std::size_t position = 0;  ///< of its first character, from 1
};

/// A text cut into tokens, and a place in them. Failures are `syntax` errors that name the position.
class Tokens {
public:
    explicit Tokens(std::string_view text);

    /// Beyond the last token there is always the `end`.
    const Token& peek(std::size_t ahead = 0) const;
    const Token& take();

    /// Whether this word or symbol stands there.
    bool at(std::string_view text, std::size_t ahead = 0) const { return peek(ahead).text == text; }
    /// Takes the word or symbol if it comes next.
    bool accept(std::string_view text);
    void expect(std::string_view text);
    std::string expect_word();
    void expect_end() const;

    /// Reports a problem at the next token.
    [[noreturn]] void reject(std::string_view problem) const;

private:
    std::vector<Token> tokens_;
    std::size_t next_ = 0;
};

}  // namespace virmo::expr
