#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::printing {

/// Calls the reports application of that name. Called with a report's name and true, it tells whether it
/// holds it; with a report's name and another name, it writes the definition under that one into the
/// temporary folder. Unless the host has defined a program of that name, the application is the one that
/// holds the definitions in the installation's folder of the name, defined on the first call; so a host may
/// set the name at any time before the lookup.
Value run_reports_application(runtime::Runtime& runtime, const std::string& name,
                              const std::vector<Value>& arguments);

/// The full path of a file in the temporary folder.
std::string temporary_path(const runtime::Runtime& runtime, std::string_view file);

}  // namespace virmo::printing
