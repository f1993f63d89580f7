#pragma once

#include "platform/expr/environment.h"

namespace virmo::expr {

/// The arguments of a function of the language, and what else it may consult.
struct Call {
    Arguments arguments;
    Environment& environment;

    bool has(std::size_t index) const { return index < arguments.size(); }
    const Value& operator[](std::size_t index) const { return arguments[index]; }
    const std::string& text(std::size_t index) const { return arguments[index].text(); }
    const Decimal& number(std::size_t index) const { return arguments[index].number(); }
    /// Cut toward zero. Throws `invalid_argument` for one that no width, count or year comes near.
    int integer(std::size_t index) const;
    int integer(std::size_t index, int omitted) const { return has(index) ? integer(index) : omitted; }
    const Formats& formats() const { return environment.formats; }
};

struct Function {
    enum class Nature {
        plain,       ///< null when any argument is
        takes_null,  ///< called with null arguments too
        changing,    ///< as `plain`, but the same arguments may give another result later
    };
    static constexpr std::size_t any_number = 255;

    std::string_view name;
    std::size_t fewest_arguments;
    std::size_t most_arguments;
    Value (*apply)(const Call&);
    Nature nature = Nature::plain;
};

// Where an abbreviation fits several functions, the one listed first is meant.
std::span<const Function> text_functions();
std::span<const Function> date_functions();
std::span<const Function> number_functions();
std::span<const Function> general_functions();

}  // namespace virmo::expr
