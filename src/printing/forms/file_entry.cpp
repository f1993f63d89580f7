/*
 * Lays out the path box with its folder button, and swaps the folder of a path while keeping its
 * file name.
 */
#include "printing/forms/file_entry.h"

namespace virmo::printing {

QHBoxLayout* file_row(suite::txttextbox& file, suite::cmdvyber& folder) {
    auto* row = new QHBoxLayout;
    row->addWidget(&file);
    row->addWidget(&folder);
    return row;
}

void choose_folder_for(runtime::Runtime& runtime, suite::txttextbox& file, const std::string& path,
                       const std::string& caption) {
    if (const auto folder = runtime.dialogs.choose_directory(host::path::directory(path), caption)) {
        // For `a/x.pdf` and the chosen folder `b` the box gets `b/x.pdf`.
        file.set_value(host::path::join(*folder, host::path::name(path)));
    }
}

}  // namespace virmo::printing
