// Declaring a settings set, and reading and writing its files.

#include "frame/cipher_key.h"
#include "frame/directories.h"
#include "frame/getsystem.h"
#include "frame/settings_definition.h"
#include "frame/settings_file.h"
#include "frame/startapp.h"
#include "platform/archive/qstrings.h"

namespace virmo::frame {

namespace {

/// Empty for the current directory. Nothing for the profile of a user or a company whose name is no name.
std::optional<std::string> directory_of(const startapp& app, SettingsPlace place) {
    runtime::Runtime& runtime = app.runtime();
    switch (place) {
        case SettingsPlace::installation: return in_installation(runtime, "");
        case SettingsPlace::user:
            // A blank user name is no error: it stands for the common directory `PROFILY`.
            if (text::is_blank(app.cusername)) return in_installation(runtime, "PROFILY");
            return profile_directory(runtime, app.cusername);
        case SettingsPlace::user_company: {
            // The company's directory lies inside the user's, so the user's rules apply first and
            // a missing profile stays missing. A blank company name leaves the user's directory
            // itself.
            std::optional<std::string> profile = directory_of(app, SettingsPlace::user);
            if (!profile || text::is_blank(app.caktfirma)) return profile;
            if (!host::path::is_bare_name(app.caktfirma)) return std::nullopt;
            return host::path::join(*profile, text::trim(app.caktfirma));
        }
        case SettingsPlace::machine: {
            const std::string system = getsystem(runtime).getwinsysdir();
            // The system directory is taken only when `lhwprofily` is off and the directory is
            // known; otherwise `cdirhwprofil` is.
            return app.lhwprofily || system.empty() ? app.cdirhwprofil : system;
        }
        default: return "";
    }
}

/// Nothing when there is no such file, or its directory is closed to this user.
std::optional<std::string> file_to_read(const startapp& app, const std::string& name, SettingsPlace place) {
    const auto existing_in = [&](const std::string& directory) -> std::optional<std::string> {
        std::string path = host::path::join(directory, name);
        bool found = false;
        // An error during the check counts as no file, so the search can go on.
        attempt([&] { found = app.runtime().files.is_file(path); });
        if (!found) return std::nullopt;
        return path;
    };

    const std::optional<std::string> directory = directory_of(app, place);
    std::optional<std::string> path = directory ? existing_in(*directory) : std::nullopt;
    // Only the machine's place has a second try, in the system directory. It matters when
    // `cdirhwprofil` was searched first and has no such file.
    if (path || place != SettingsPlace::machine) return path;

    const std::string system = getsystem(app.runtime()).getwinsysdir();
    return system.empty() ? std::nullopt : existing_in(system);
}

/// Only the automatic programs take the system settings from the machine's file by themselves.
bool reads_machine_file(const runtime::Runtime& runtime, std::string_view set) {
    // A set without VIRMO in its name is read by every program. The set's name is compared without
    // regard to case, the program's name with it.
    return !text::contains_ignoring_case(set, "VIRMO") || runtime.program_name.starts_with("QRABVOL") ||
           runtime.program_name.starts_with("QRABFINO");
}

std::string changed_settings(const runtime::Runtime& runtime, const std::vector<Setting>& settings) {
    std::string lines;
    for (const Setting& setting : settings) {
        // Only differences are written, so a variable left at its default follows a later change
        // of the definition. When nothing differs, the text is empty.
        if (const Value* value = setting.changed_value(runtime))
            lines += settings_line(setting.premenna, *value);
    }
    return lines;
}

}  // namespace

bool startapp::deklarpublic(std::string_view menoinidbf) {
    const std::string set = text::trim(menoinidbf);
    const std::optional<std::vector<Setting>> settings = read_definition(runtime_, set);
    if (!settings) return false;
    // All variables are declared before any file is read, because `apply_settings` skips a name
    // that does not exist or has another type.
    for (const Setting& setting : *settings) setting.declare(runtime_);

    // Each later file overrides the earlier ones: a value in both the current directory and the
    // installation ends as the installation's, and the machine's file, where it is read, has the
    // last word. A missing file changes nothing.
    nacitini(set, SettingsPlace::current_directory);
    nacitini(set, SettingsPlace::installation);
    if (reads_machine_file(runtime_, set)) nacitini(set, SettingsPlace::machine);
    return true;
}

void startapp::nacitini(std::string_view lcktore, SettingsPlace nkdezapis, bool llcisifra) {
    std::string name = text::trim(lcktore);
    if (!text::contains_ignoring_case(name, ".INI")) name += ".ini";
    const std::optional<std::string> path = file_to_read(*this, name, nkdezapis);
    if (!path) return;

    // The file is decrypted where it lies, and so before the read from the same path. An error
    // here goes to the caller, while one in reading leaves `bytes` empty and the variables as they
    // were.
    if (llcisifra) desifruj(*path);
    std::string bytes;
    attempt([&] { bytes = runtime_.files.read(*path); });
    apply_settings(bytes, runtime_.variables);
}

void startapp::zapisini(std::string_view lcktore, SettingsPlace nkdezapis) {
    const std::string name = text::trim(lcktore);
    runtime_.formats.point = '.';
    // `cdabaini` names the definition table, which may differ from the file's name. A blank one
    // takes the set's name and keeps it after the call, so it also holds for the next write.
    if (text::is_blank(cdabaini)) cdabaini = name;

    // Settings for a user's company are written to the current directory, not to the profile that
    // `directory_of` would give.
    if (nkdezapis == SettingsPlace::user_company) nkdezapis = SettingsPlace::current_directory;
    const std::optional<std::string> directory = directory_of(*this, nkdezapis);
    const std::optional<std::vector<Setting>> settings =
        read_definition(runtime_, host::path::stem(text::trim(cdabaini)));
    if (!directory || !settings) {
        runtime_.dialogs.wait_notice("Konfigurácia nebola zapísaná !");
        return;
    }

    // A definition without rows leaves an existing file untouched; one whose variables all have
    // their defaults replaces it with an empty file.
    if (!settings->empty()) {
        // A failure to make the directory is passed over, since it may exist already; if it is
        // really missing, the unguarded write below reports that.
        if (!directory->empty()) attempt([&] { runtime_.files.make_directory(*directory); });
        runtime_.files.write(host::path::join(*directory, host::path::with_extension(name, "ini")),
                             changed_settings(runtime_, *settings));
    }
    // The point set at the start becomes a comma again only when `e_desbod` is C and the company
    // is not on the server.
    if (text::trim(runtime_.variables.text("e_desbod")) == "C" && !lsql) runtime_.formats.point = ',';
}

void startapp::desifruj(std::string_view path) {
    archive::qstrings::q_fdecrypt(runtime_.files, path, cipher_key(runtime_));
}

}  // namespace virmo::frame
