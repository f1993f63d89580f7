#pragma once

#include "platform/base/object.h"

namespace virmo::printing {

/// A text property of a form. The fallback when there is no form, or it has no text of that name.
inline std::string text_property(const Object* form, std::string_view name,
                                 const std::string& fallback = {}) {
    const std::optional<Value> value = form != nullptr ? form->property(name) : std::nullopt;
    return value && value->is_text() ? value->text() : fallback;
}

/// A whole-number property of a form. The fallback when there is no form, or it has no number of that name.
inline int number_property(const Object* form, std::string_view name, int fallback) {
    const std::optional<Value> value = form != nullptr ? form->property(name) : std::nullopt;
    return value && value->is_number() ? value_as<int>(*value) : fallback;
}

}  // namespace virmo::printing
