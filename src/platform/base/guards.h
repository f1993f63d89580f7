#pragma once

#include <type_traits>
#include <utility>

#include "platform/base/error.h"

namespace virmo::inline base {

/// Base of classes whose objects others point to, or whose destructor gives something back.
class Pinned {
public:
    Pinned() = default;
    Pinned(const Pinned&) = delete;
    Pinned& operator=(const Pinned&) = delete;
};

/// Runs a clean-up on every way out of a scope. An `Error` of the clean-up has nowhere to go and is dropped.
template <typename Action>
class [[nodiscard]] Finally : Pinned {
public:
    explicit Finally(Action action) : action_(std::move(action)) {}
    ~Finally() {
        if (armed_) attempt(action_);
    }

    void dismiss() { armed_ = false; }

private:
    Action action_;
    bool armed_ = true;
};

/// Gives a variable another value until the end of the scope.
template <typename T>
class [[nodiscard]] Override : Pinned {
public:
    Override(T& variable, std::type_identity_t<T> value)
        : variable_(variable), previous_(std::exchange(variable, std::move(value))) {}
    ~Override() { variable_ = std::move(previous_); }

private:
    T& variable_;
    T previous_;
};

}  // namespace virmo::inline base
