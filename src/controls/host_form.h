#pragma once

#include "platform/runtime/runtime.h"

/// How a control reaches the forms around it, which need not have what it asks for.
namespace virmo::controls {

/// Nothing unless the host has such a property and it holds a text.
std::optional<std::string> text_property(const Object& host, std::string_view name);
/// Does nothing unless the host has such a property and it holds a text.
void set_text_property(Object& host, std::string_view name, const std::string& value);

/// Does nothing unless a form is active and has such a method.
void call_active_form(const runtime::Runtime& runtime, std::string_view method,
                      const std::vector<Value>& arguments = {});

}  // namespace virmo::controls
