#pragma once

#include "platform/expr/variables.h"

/// The text of a settings file: one assignment to a line, such as `e_zadr = 'ZALOHA'`, in code page 1250.
namespace virmo::frame {

/// A variable's name with the subscripts that may follow it: "r_kasa", "s_ceny(2,3)".
struct Subscripted {
    std::string name;
    std::vector<std::int64_t> subscripts;

    /// Nothing unless it is a name with at most two subscripts above 0.
    static std::optional<Subscripted> parse(std::string_view text);
};

/// Sets an element of an array that exists; does nothing when there is no such element.
void assign_element(expr::Variables& variables, const Subscripted& element, Value value);

/// Assigns each literal to the variable of its name and type, or to the element of an array. Every other line
/// is skipped, as is one for the language `e_jazyk`. Nothing is evaluated and nothing declared.
void apply_settings(std::string_view bytes, expr::Variables& variables);

/// The line, with its end, that gives a variable this text, number or logical value.
std::string settings_line(std::string_view name, const Value& value);

}  // namespace virmo::frame
