#pragma once

#include <QHBoxLayout>

#include "platform/runtime/runtime.h"
#include "suite/forms/controls.h"

// The output file of an export form: the text box of its path, with the button that picks its folder.
namespace virmo::printing {

/// The text box with the button beside it.
QHBoxLayout* file_row(suite::txttextbox& file, suite::cmdvyber& folder);

/// Asks for a folder, starting from that of `path`, and puts the file name of `path` in the folder chosen
/// into the text box. Nothing changes when the person cancels.
void choose_folder_for(runtime::Runtime& runtime, suite::txttextbox& file, const std::string& path,
                       const std::string& caption);

}  // namespace virmo::printing
