/*
 * Writes variables as assignment lines and reads such lines back without evaluating them.
 * `settings_line` and `parse_literal` are the two halves of one format, so a change to how one
 * quotes needs the same change in the other. Reading goes line by line through `apply_line`, which
 * gives a name with subscripts to `assign_element` and otherwise sets a variable that already
 * exists.
 */
#include "frame/settings_file.h"

#include <algorithm>

#include "platform/base/code_page.h"
#include "platform/base/formats.h"

namespace virmo::frame {

namespace {

/// A text that holds both kinds of quote stands in apostrophes, with its own doubled.
std::string quoted(std::string content) {
    // A line break inside the text would end the assignment, so it becomes a blank.
    std::ranges::replace_if(
        content, [](char c) { return c == '\r' || c == '\n'; }, ' ');
    content = text::trim_right(content);
    // O'Neil goes between double quotes unchanged, while 5' 3" holds both kinds and becomes '5''
    // 3"'.
    if (text::contains(content, "'") && !text::contains(content, "\"")) return '"' + content + '"';
    return "'" + text::replace_all(content, "'", "''") + "'";
}

std::optional<Value> unquoted(std::string_view literal) {
    const char quote = literal.front();
    if (literal.size() < 2 || literal.back() != quote) return std::nullopt;

    const std::string_view inside = literal.substr(1, literal.size() - 2);
    const std::string single(1, quote);
    const std::string doubled(2, quote);
    // Once the doubled quotes are taken out, none may remain: 'a''b' gives a'b, but 'a'b' is
    // refused.
    if (text::contains(text::replace_all(inside, doubled, ""), single)) return std::nullopt;
    return text::replace_all(inside, doubled, single);
}

std::string number_literal(const Decimal& number) {
    // Twelve characters with 4 decimals leave 7 for the sign and the whole part. A number that
    // does not fit shows as asterisks and is written in full instead. The fresh `Formats` keeps
    // the running program's number format out of the file.
    const std::string field = Formats().number_text(number, 12, 4);
    return field.starts_with('*') ? number.to_string() : text::trim(field);
}

std::optional<Value> parse_literal(std::string_view literal) {
    if (literal.starts_with('\'') || literal.starts_with('"')) return unquoted(literal);
    if (text::equal_ignoring_case(literal, ".T.")) return true;
    if (text::equal_ignoring_case(literal, ".F.")) return false;
    return Decimal::parse(literal);
}

// The result is a view into the caller's text, empty when the part holds only blanks and tabs.
std::string_view without_margins(std::string_view part) {
    const std::size_t first = part.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return part.substr(first, part.find_last_not_of(" \t") - first + 1);
}

void apply_line(std::string_view line, expr::Variables& variables) {
    // Only the first equals sign divides the line, so x = 'a=b' keeps its text whole.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    const std::optional<Subscripted> target = Subscripted::parse(without_margins(line.substr(0, equals)));
    const std::optional<Value> value = parse_literal(without_margins(line.substr(equals + 1)));
    if (!target || !value) return;

    // An element takes a literal of any type. A plain variable must already hold the literal's
    // type, so a wrong line cannot turn a number into a text.
    if (!target->subscripts.empty()) {
        assign_element(variables, *target, *value);
    } else if (!text::contains_ignoring_case(target->name, "e_jazyk") &&
               variables.holds(target->name, value->type())) {
        variables.set(target->name, *value);
    }
}

}  // namespace

std::optional<Subscripted> Subscripted::parse(std::string_view text) {
    const std::size_t open = text.find('(');
    // Without a bracket `open` is `npos`, and the whole text is taken as the name.
    Subscripted result{text::trim(text.substr(0, open))};
    if (!text::is_identifier(result.name)) return std::nullopt;
    if (open == std::string_view::npos) return result;
    if (!text.ends_with(')')) return std::nullopt;

    constexpr int highest = 65'535;
    for (const std::string& piece : text::split(text.substr(open + 1, text.size() - open - 2), ",")) {
        const std::optional<Decimal> number = Decimal::parse(piece);
        // The range is checked before the conversion, so a huge number is refused and cannot
        // overflow. For example, s_ceny(2,3) gives 2 and 3, and s_ceny(0) gives nothing.
        if (!number || *number < 1 || *number > highest) return std::nullopt;
        result.subscripts.push_back(number->to_integer());
    }
    if (result.subscripts.empty() || result.subscripts.size() > 2) return std::nullopt;
    return result;
}

void assign_element(expr::Variables& variables, const Subscripted& element, Value value) {
    Array* array = variables.array(element.name);
    if (array == nullptr) return;
    const std::vector<std::int64_t>& at = element.subscripts;
    // Expects one or two subscripts, which `parse` and the callers' checks for none ensure. An
    // element outside the array is an error that is dropped here; the array does not grow.
    attempt([&] { (at.size() == 1 ? array->at(at[0]) : array->at(at[0], at[1])) = std::move(value); });
}

void apply_settings(std::string_view bytes, expr::Variables& variables) {
    // Lines apply in their order, so the last valid one for a name wins.
    for (const std::string& line : text::lines(CodePage::windows().decode(bytes))) {
        // A number beyond all range spoils only its own line.
        attempt([&] { apply_line(line, variables); });
    }
}

std::string settings_line(std::string_view name, const Value& value) {
    // Encoded first: a character outside the code page may become one that needs quoting.
    const CodePage& code_page = CodePage::windows();
    const std::string literal = value.is_text()     ? quoted(code_page.encode_nearest(value.text()))
                                : value.is_number() ? number_literal(value.number())
                                                    : Formats().to_text(value);
    return code_page.encode_nearest(name) + " = " + literal + "\r\n";
}

}  // namespace virmo::frame
