#pragma once

#include <functional>
#include <utility>

#include "platform/base/guards.h"

namespace virmo::inline base {

/// A property with an assignment hook: `on_assign` runs after every assignment, of an equal value too.
template <typename T>
class Observed : Pinned {
public:
    Observed() = default;
    explicit Observed(T value) : value_(std::move(value)) {}

    Observed& operator=(T value) {
        value_ = std::move(value);
        if (on_assign) on_assign(value_);
        return *this;
    }

    const T& get() const { return value_; }
    operator const T&() const { return value_; }

    std::function<void(const T&)> on_assign;

private:
    T value_{};
};

}  // namespace virmo::inline base
