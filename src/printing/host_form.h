#pragma once

#include "platform/base/object.h"

namespace virmo::printing {

/// A text property of a form. The fallback when there is no form, or it has no text of that name.
inline std::string text_property(const Object* form, std::string_view name,
                                 const std::string& fallback = {}) {
    const std::optional<Value> value = form != nullptr ? form->property(name) : std::nullopt;
    return value && value->is_text() ? value->text() : fallback;
}

}  // namespace virmo::printing
