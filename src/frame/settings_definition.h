#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::frame {

/// One row of the table that defines a settings set.
struct Setting {
    std::string premenna;  ///< the variable; for an array or one of its elements, with subscripts
    char typ = 'C';        ///< N number, L logical, D date, A array; anything else is a text
    std::string defahodn;  ///< the default, as text

    /// Declares the variable with its default.
    void declare(runtime::Runtime& runtime) const;
    /// The variable's value when it is a text, number or logical that differs from the default.
    const Value* changed_value(const runtime::Runtime& runtime) const;

private:
    Value default_value(const Formats& formats) const;
};

/// The rows of a definition table: of the open alias, or else of the one that `vmtabini` serves. Nothing when
/// there is neither. The table is closed afterwards, and the current work area kept.
std::optional<std::vector<Setting>> read_served_definition(runtime::Runtime& runtime, std::string_view table);
/// The same, but a table of that name in the current directory or along the search path comes first.
std::optional<std::vector<Setting>> read_definition(runtime::Runtime& runtime, std::string_view table);

}  // namespace virmo::frame
