#pragma once

#include "platform/db/variable_file.h"
#include "platform/runtime/runtime.h"

namespace virmo::suite {

/// What a form remembers for the user: a memory-variable file in the user's directory under `PROFILY`. It is
/// only a convenience, so without a user, or when the disk refuses, nothing is remembered and nothing is
/// said.
class Remembered {
public:
    enum class Scope { user, user_on_this_machine };

    Remembered(runtime::Runtime& runtime, std::string_view name, Scope scope);

    db::SavedVariables load() const;
    void save(const db::SavedVariables& values) const;

private:
    const host::Files& files_;
    /// Empty when there is no place for it.
    std::string path_;
};

}  // namespace virmo::suite
