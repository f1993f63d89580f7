#include "backup/directories.h"

#include <algorithm>

#include "backup/marker.h"

namespace virmo::backup {
namespace {

bool refuse(const zalohy& engine, const std::string& reason) {
    engine.runtime().dialogs.message(reason + "\r\nOperácia bude prerušená...", host::box::error,
                                     "Kontrola adresára");
    return false;
}

/// ":\ZALOHA" is what a drive left blank in the settings makes. To the file system it is a relative path,
/// which would put the backup inside the company's own directory.
bool has_false_drive(std::string_view directory) {
    const std::string first = text::trim(directory.substr(0, directory.find_first_of("\\/")));
    return first.ends_with(':') && !text::is_identifier(first.substr(0, first.size() - 1));
}

bool may_write_to(zalohy& engine, const std::string& directory) {
    bool entered = false;
    if (!has_false_drive(directory))
        attempt([&] { entered = engine.runtime().files.is_directory(directory); });
    if (!entered) {
        engine.lprerus = true;
        return refuse(engine, "Nie je možné vytvoriť adresár " + text::upper(directory));
    }
    if (holds_live_data(engine, directory))
        return refuse(engine,
                      "Adresár " + text::upper(directory) + " obsahuje aktuálne údaje alebo program.");
    return true;
}

/// Only a directory that is named by its plain full path is emptied. A relative path, or a backslash too
/// many, usually means that some part of the name was left blank.
bool is_named_exactly(const host::Files& files, std::string_view directory) {
    return text::equal_ignoring_case(files.full(directory),
                                     text::replace_all(text::trim(directory), "/", "\\"));
}

enum class Removal {
    at_once,
    /// The names are free at once, while the disk gives back the space of the files, which for the large
    /// copies of the last backup takes long, as the run goes on.
    soon,
};

void remove_files(const host::Files& files, const std::string& directory,
                  const std::function<bool(const host::ListedFile&)>& stays, Removal removal) {
    if (!is_named_exactly(files, directory)) return;
    // The blanks that may follow the name are no part of it, nor of the paths of its files.
    const std::string exact = text::trim(directory);
    host::Replacement::remove_abandoned(files, exact);
    for (const host::ListedFile& file : files.list_file_names(exact)) {
        if (text::contains_ignoring_case(file.name, ".TMP") || stays(file)) continue;
        if (removal == Removal::soon) {
            files.remove_soon(file.path);
        } else {
            files.remove(file.path);
        }
    }
}

}  // namespace

bool holds_live_data(const zalohy& engine, std::string_view directory) {
    const runtime::Runtime& runtime = engine.runtime();
    const std::string live[] = {engine.cadrdata, runtime.variables.text("e_cesta"),
                                runtime.files.current_directory()};
    return std::ranges::any_of(
        live, [&](const std::string& each) { return runtime.files.same_place(directory, each); });
}

void require_no_live_data(const zalohy& engine, std::string_view directory) {
    if (holds_live_data(engine, directory))
        fail(Errc::access_denied, "Adresár {} obsahuje aktuálne údaje alebo program.",
             text::upper(directory));
}

bool DirectoryClaims::claim(const std::string& directory) {
    const host::Files& files = engine_.runtime().files;
    if (!has_false_drive(directory)) attempt([&] { files.make_directory(directory); });
    if (!may_write_to(engine_, directory)) return false;

    // A directory takes only shared locks, so each run takes one and then looks for another's. A file system
    // that has no such locks must not prevent the backup.
    bool taken = false;
    attempt([&] {
        host::File& held = *held_.emplace_back(files.open(directory));
        taken = !held.try_lock({}, host::LockMode::shared) || held.locked_elsewhere({});
    });
    return !taken || refuse(engine_, "Adresár " + text::upper(directory) + " sa už používa na zálohovanie.");
}

bool zalohy::vymazzazal(std::vector<std::string>* old_copies) {
    if (!may_write_to(*this, cadrzapak)) return false;
    withdraw_marker(files_, cadrzapak);
    remove_files(
        files_, cadrzapak,
        [&](const host::ListedFile& file) {
            if (old_copies != nullptr) old_copies->push_back(file.path);
            return old_copies != nullptr;
        },
        Removal::soon);
    return true;
}

void zalohy::vymazodzal(const std::vector<std::string>& keep) {
    attempt([this] { files_.make_directory(cadrrozpak); });
    require_no_live_data(*this, cadrrozpak);
    // Copies that stayed there would be restored as a part of the next set.
    if (!is_named_exactly(files_, cadrrozpak) && !files_.list_files(cadrrozpak, "*.dbf").empty())
        fail(Errc::invalid_path, "Adresár {} nemožno vyprázdniť, nie je zadaný úplnou cestou.",
             text::upper(cadrrozpak));

    // The archives to keep that lie there themselves, by what they are, however the listing spells them. Each
    // is looked at once, and the files there only when one of them lies there.
    std::vector<host::FileId> kept_here;
    if (const std::optional<host::FileStatus> here = files_.status(cadrrozpak)) {
        for (const std::string& kept : keep) {
            const std::optional<host::FileStatus> archive = files_.status(kept);
            const std::optional<host::FileStatus> its_directory =
                files_.status(host::path::directory(files_.full(kept)));
            if (archive && its_directory && its_directory->id == here->id) kept_here.push_back(archive->id);
        }
    }
    remove_files(
        files_, cadrrozpak,
        [&](const host::ListedFile& file) {
            if (text::contains_ignoring_case(file.name, ".CAB")) return true;
            if (kept_here.empty()) return false;
            const std::optional<host::FileStatus> status = files_.status(file.path);
            return status && std::ranges::find(kept_here, status->id) != kept_here.end();
        },
        Removal::at_once);
}

}  // namespace virmo::backup
