/*
 * Writes values as expression text and reads such text back without evaluating it. `literal` picks
 * a notation by type that no user setting affects, and `parse_literal` accepts what the parser
 * recognizes as a single literal, plus the one call that `quoted` may produce.
 */
#include "platform/expr/literal.h"

#include "platform/base/error.h"
#include "platform/base/formats.h"
#include "platform/base/text.h"
#include "platform/expr/syntax.h"

namespace virmo::expr {
namespace {

std::string hexadecimal(const Bytes& bytes) {
    // Uses fresh default formats, not the user's, so the text does not depend on settings.
    return "0h" + Formats().to_text(bytes);
}

std::string quoted(const std::string& content) {
    // Picks the mark that the content lacks: `it's` goes between double quotes.
    if (!text::contains(content, "'")) return "'" + content + "'";
    if (!text::contains(content, "\"")) return '"' + content + '"';
    // The language has no escapes, so a text with both marks is spelled out.
    return "UTF8(" + hexadecimal({content}) + ")";
}

std::string year_first(Date date) {
    // The caret and fixed order make the date independent of the user's date format: 9 March 2024
    // is `^2024-03-09`.
    return fmt::format("^{:04}-{:02}-{:02}", date.year(), date.month(), date.day());
}

}  // namespace

std::string literal(const Value& value) {
    switch (value.type()) {
        case Type::null: return ".NULL.";
        case Type::logical: return value.flag() ? ".T." : ".F.";
        case Type::number: return value.number().to_string();
        case Type::date: return value.is_empty() ? "{}" : "{" + year_first(value.date()) + "}";
        case Type::date_time:
            // The colon keeps an empty date-time apart from an empty date, so the type survives.
            return value.is_empty()
                       ? "{:}"
                       : "{" + year_first(value.date()) + " " + value.date_time().time_text() + "}";
        case Type::text: return quoted(value.text());
        case Type::bytes: break;
    }
    return hexadecimal(value.bytes());
}

std::optional<Value> parse_literal(std::string_view text) {
    Syntax syntax;
    if (!attempt([&] { syntax = parse(text); })) return std::nullopt;
    if (syntax.kind == Syntax::Kind::literal) return syntax.value;

    // `UTF8(0h...)` parses as a call, not a literal, so it is recognized by its shape: that one
    // name with a single operand that holds bytes. Their data is the text itself.
    const bool spelled_out = syntax.names == std::vector<std::string>{"utf8"} &&
                             syntax.operands.size() == 1 && syntax.operands[0].value.type() == Type::bytes;
    if (spelled_out) return syntax.operands[0].value.bytes().data;
    return std::nullopt;
}

}  // namespace virmo::expr
