#pragma once

#include "platform/runtime/runtime.h"

/// Hands an XML file to one of the tax authority's e-filing clients. The addresses come from the settings
/// `e_edane`, `e_edanej` and `e_egov`; without them a client counts as one that does not start. No program is
/// waited for.
namespace virmo::printing {

/// Starts eDane/Win through the first web browser that starts, or else tells the user. `key` names the form.
void start_edane_win(runtime::Runtime& runtime, std::string_view key, std::string_view xml_path);

/// Whether the state signing launcher, through which eDane/Java starts, is installed.
bool has_launcher(const host::Files& files);

/// The launcher's command for one form.
class LauncherCommand {
public:
    LauncherCommand(runtime::Runtime& runtime, std::string_view form_id, std::string_view xml_path);

    /// As a person would type it.
    std::string line() const;
    /// Tells the user when it does not start.
    void start() const;

private:
    runtime::Runtime& runtime_;
    std::string descriptor_;
    std::string form_id_;
    std::string xml_file_;
};

/// Opens the launcher's installer in the installation's folder UPDATE, after downloading it when it is
/// missing. A file whose SHA-256 is not the setting `e_egovsha` is not opened, and the user is told so.
void install_launcher(runtime::Runtime& runtime);

}  // namespace virmo::printing
