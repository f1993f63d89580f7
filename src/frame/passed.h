#pragma once

#include "platform/base/object.h"

namespace virmo::frame {

/// The arguments of a call by name, counted from 0. One that was left out is false, as the suite's programs
/// expect.
class Passed {
public:
    Passed(Arguments arguments) : arguments_(arguments) {}

    bool has(std::size_t at) const { return at < arguments_.size(); }
    Value operator[](std::size_t at) const { return has(at) ? arguments_[at] : Value(false); }

    /// Throws `type_mismatch`.
    std::string text(std::size_t at) const { return (*this)[at].text(); }

    // These give the fallback for an argument of another type.
    std::string text(std::size_t at, const std::string& fallback) const {
        return (*this)[at].is_text() ? text(at) : fallback;
    }
    int integer(std::size_t at, int fallback) const {
        return (*this)[at].is_number() ? value_as<int>((*this)[at]) : fallback;
    }
    bool flag(std::size_t at) const { return (*this)[at] == Value(true); }

private:
    Arguments arguments_;
};

/// A routine that runs `call` with its `Passed` arguments. It gives true when `call` gives nothing.
template <typename Call>
Routine routine(Call call) {
    return [call](Arguments arguments) -> Value {
        if constexpr (std::is_void_v<decltype(call(Passed(arguments)))>) {
            call(Passed(arguments));
            return true;
        } else {
            return call(Passed(arguments));
        }
    };
}

}  // namespace virmo::frame
