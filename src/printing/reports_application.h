#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::printing {

/// Defines a reports application: a program that holds the definitions which lie in the installation's folder
/// of its own name. Called with a report's name and true, it tells whether it holds it; with a report's name
/// and another name, it writes the definition under that one into the temporary folder.
void define_reports_application(runtime::Runtime& runtime, const std::string& name);

/// The full path of a file in the temporary folder.
std::string temporary_path(const runtime::Runtime& runtime, std::string_view file);

}  // namespace virmo::printing
