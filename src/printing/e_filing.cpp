/*
 * Builds the start commands for the e-filing clients from trimmed settings and starts them without
 * waiting. Both clients go through `start_program`, which gives false for a program that is not
 * there, so that the caller can try another one or show a message. `LauncherCommand` gathers its
 * parts when it is made and then either shows them as a line or starts them. `install_launcher`
 * stands apart: it fetches the launcher's installer if need be, checks its digest and opens it.
 */
#include "printing/e_filing.h"

#include <algorithm>

#include "frame/directories.h"
#include "frame/downloads.h"
#include "platform/archive/digest.h"

namespace virmo::printing {
namespace {

// Tried from top to bottom, so the order is the order of preference.
constexpr std::string_view browsers[] = {
    R"(c:\Program Files (x86)\Microsoft\Edge\Application\msedge.exe)",
    R"(c:\Program Files\Microsoft\Edge\Application\msedge.exe)",
    R"(c:\Program Files\Internet Explorer\iexplore.exe)",
};
constexpr std::string_view launcher = R"(C:\Program Files (x86)\Ditec\DLauncher2\dLauncher2.exe)";

std::string setting(const runtime::Runtime& runtime, std::string_view name) {
    return text::trim(runtime.variables.text(name));
}

bool start_program(runtime::Runtime& runtime, std::string_view program, std::vector<std::string> arguments) {
    if (!runtime.files.is_file(program)) return false;
    // The program's own path goes in front as the first argument, so callers pass just what
    // follows it.
    arguments.insert(arguments.begin(), runtime.files.native(program));
    return runtime.programs.start(arguments);
}

/// Empty while a setting is missing.
std::string descriptor_address(const runtime::Runtime& runtime) {
    const std::string server = setting(runtime, "e_edane");
    const std::string descriptor = setting(runtime, "e_edanej");
    // The empty result is what `LauncherCommand::start` tests, so one missing setting is enough to
    // keep the launcher from being started.
    if (server.empty() || descriptor.empty()) return {};
    return fmt::format("ditec-dlauncher2s://{}/java/prod/install/{}", server, descriptor);
}

void download_installer(runtime::Runtime& runtime, const std::string& installer) {
    const std::string portal = setting(runtime, "e_egov");
    if (portal.empty()) return;
    // A failure to make the folder is passed over here; whether the installer arrived is checked
    // by `install_launcher` afterwards.
    attempt([&] { runtime.files.make_directory(host::path::directory(installer)); });
    frame::e_download(runtime, fmt::format("https://{}/static/kep/apps/DLauncher2.x86.en-us.msi", portal),
                      installer);
}

}  // namespace

void start_edane_win(runtime::Runtime& runtime, std::string_view key, std::string_view xml_path) {
    const std::string server = setting(runtime, "e_edane");
    const std::string address =
        fmt::format("https://{}/win/prod/install/DRSR.Win.DP.DRKlient.application?{}={}", server, key,
                    runtime.files.native(xml_path));
    const auto starts = [&](std::string_view browser) { return start_program(runtime, browser, {address}); };
    // `any_of` stops at the first browser that starts, so at most one opens the address.
    if (!server.empty() && std::ranges::any_of(browsers, starts)) return;

    runtime.dialogs.message(
        "Problém so spustením programu Internet Explorer, ktorý je potrebný pre spustenie aplikácie eDane. "
        "Skontrolujte, či je v systéme Windows nainštalovaný alebo povolený.",
        host::box::error, "Spustenie eDane");
}

bool has_launcher(const host::Files& files) {
    return files.is_file(launcher);
}

LauncherCommand::LauncherCommand(runtime::Runtime& runtime, std::string_view form_id,
                                 std::string_view xml_path)
    : runtime_(runtime),
      descriptor_(descriptor_address(runtime)),
      form_id_(form_id),
      xml_file_(runtime.files.native(xml_path)) {}

std::string LauncherCommand::line() const {
    return fmt::format(R"({} {} -- "{}" "{}")", launcher, descriptor_, form_id_, xml_file_);
}

void LauncherCommand::start() const {
    // The parts go as a list of separate arguments, so they carry no quotes, unlike in `line`.
    if (!descriptor_.empty() && start_program(runtime_, launcher, {descriptor_, "--", form_id_, xml_file_}))
        return;
    runtime_.dialogs.message(
        "Problém so spustením programu, ktorý je potrebný na zobrazenie aplikácie eDANE/Java.\r\n"
        "Export sa neuskutoční...",
        host::box::error, "Podpora FSSR");
}

void install_launcher(runtime::Runtime& runtime) {
    const host::Files& files = runtime.files;
    const std::string installer = frame::in_installation(runtime, R"(UPDATE\DLauncher2.x86.sk-sk.msi)");
    // Taken before the download, because afterwards the two cases look alike. On a failed check a
    // file downloaded by this call is removed, while one that was there before is kept.
    const bool was_missing = !files.is_file(installer);
    if (was_missing) download_installer(runtime, installer);
    if (!files.is_file(installer)) return;

    // Hexadecimal digits may be written in either case. A digest is never empty, so without the
    // setting `e_egovsha` no installer is opened.
    if (text::equal_ignoring_case(archive::sha256(files.read(installer)), setting(runtime, "e_egovsha"))) {
        runtime.programs.open_document(files.native(installer));
        return;
    }
    // Left in place, it would keep the next attempt from downloading.
    if (was_missing) files.remove(installer);
    runtime.dialogs.message(
        "Pravosť inštalačného súboru sa nepodarilo overiť.\r\nInštalácia sa neuskutoční...", host::box::error,
        "Podpora FSSR");
}

}  // namespace virmo::printing
