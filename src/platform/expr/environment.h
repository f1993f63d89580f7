#pragma once

#include "platform/base/formats.h"
#include "platform/expr/variables.h"
#include "platform/host/clock.h"

namespace virmo::expr {

/// What an expression can reach besides rows.
struct Environment {
    explicit Environment(const host::Clock& clock) : clock(clock) {}

    const host::Clock& clock;
    Formats formats;
    Variables variables;
    /// Functions beyond the language's own, such as `emptydat`, and programs run by name.
    text::NameMap<Routine> routines;
    /// How many texts are being evaluated, one inside the other.
    int nesting = 0;
};

}  // namespace virmo::expr
