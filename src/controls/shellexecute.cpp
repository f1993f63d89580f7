#include "controls/shellexecute.h"

namespace virmo::controls {
namespace {

/// Empty for an operation that the desktop does not have.
std::string program_for(std::string_view operation) {
    const std::string name = text::lower(text::trim_view(operation));
    if (name == "print") return "lp";
    return name.empty() || name == "open" || name == "edit" || name == "explore" ? "xdg-open" : "";
}

bool is_address(std::string_view name) {
    const std::size_t scheme_end = name.find("://");
    return text::starts_ignoring_case(name, "mailto:") ||
           (scheme_end != std::string_view::npos && text::is_identifier(name.substr(0, scheme_end)));
}

}  // namespace

Value shellexecute::rundoc(std::string_view file, std::string_view directory, std::string_view operation) {
    if (text::is_blank(file)) return false;
    cfilename = file;

    const host::Files& files = runtime_.files;
    const std::string folder = files.full(text::trim(directory));
    std::string document = text::trim(file);
    if (!is_address(document)) {
        // As a full path it cannot be taken for an option of the program.
        const std::string path = host::path::seen_from(folder, document);
        if (!files.status(path)) return file_not_found;
        document = files.native(path);
    }

    const std::string program = program_for(operation);
    const std::string start_in = files.is_directory(folder) ? files.native(folder) : "";
    return !program.empty() && runtime_.programs.start({program, document}, start_in) ? started : no_program;
}

}  // namespace virmo::controls
