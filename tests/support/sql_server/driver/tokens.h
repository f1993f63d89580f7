#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace virmo::test::server {

/// What the server answers a statement that it does not run.
struct Refusal {
    std::string state;
    std::string text;
};

struct Token {
    enum Kind { end, word, delimited, string, number, parameter, symbol };

    Kind kind = end;
    /// Without its delimiters. A parameter's is its number in the batch, from 1.
    std::string text;

    /// Whether it is this keyword or symbol.
    bool is(std::string_view keyword) const;
    bool is_name() const { return kind == word || kind == delimited; }
};

using Tokens = std::vector<Token>;

/// The statements of a batch, which semicolons separate.
std::vector<Tokens> read_batch(std::string_view sql);

/// Takes tokens off the front of a statement. What is not there is a syntax error.
class TokenReader {
public:
    explicit TokenReader(std::span<const Token> tokens) : rest_(tokens) {}

    bool at_end() const { return rest_.empty(); }
    const Token& peek(std::size_t ahead = 0) const;
    const Token& take();
    /// Takes these keywords when they all come next.
    bool accept(std::string_view first, std::string_view second = {});
    void expect(std::string_view keyword);
    std::string name();
    [[noreturn]] void syntax_error() const;

private:
    std::span<const Token> rest_;
};

}  // namespace virmo::test::server
