/*
 * Replaces a company's files with a new set in steps that can be resumed. replace_set builds a
 * full copy beside the old files, and a single rename turns it into the decided set;
 * complete_replacement then moves that set into place. Which of the two sub-directories exists
 * tells how far a replacement has come, so complete_replacement can run again after an
 * interruption and carry on with what is left.
 */
#include "companydata/set_replacement.h"

namespace virmo::companydata {
namespace {

namespace path = host::path;

constexpr std::string_view undecided_name = "INOVACIA.TMP";
constexpr std::string_view decided_name = "INOVACIA";

void remove_with_files(const host::Files& files, const std::string& directory) {
    if (!files.is_directory(directory)) return;
    for (const std::string& name : files.system().names(files.native(directory)))
        files.remove(path::join(directory, name));
    files.remove(directory);
}

void move_files(const host::Files& files, const std::vector<host::DirectoryEntry>& moved,
                const std::string& to) {
    for (const host::DirectoryEntry& file : moved) files.rename(file.path, path::join(to, file.name));
    files.sync_directory(to);
}

}  // namespace

void replace_set(const host::Files& files, const std::string& company, const std::string& new_set) {
    const std::string undecided = path::join(company, undecided_name);
    {
        // Cleans up when a copy fails. After a successful rename the directory is gone and this
        // does nothing.
        const Finally tidy([&] { remove_with_files(files, undecided); });
        files.make_directory(undecided);
        for (const host::DirectoryEntry& file : files.list_files(new_set)) {
            const std::string copy = path::join(undecided, file.name);
            files.copy(file.path, copy);
            // Colleagues must be able to write the new file as they could the old one.
            if (const auto old = files.status(path::join(company, file.name))) {
                attempt([&] { files.system().set_permissions(files.native(copy), old->permissions); });
            }
        }
        files.rename(undecided, path::join(company, decided_name));
    }
    complete_replacement(files, company);
}

void complete_replacement(const host::Files& files, const std::string& company) {
    remove_with_files(files, path::join(company, undecided_name));
    const std::string decided = path::join(company, decided_name);
    if (!files.is_directory(decided)) return;
    // The rename must reach the disk before the first old container goes; otherwise a crash could
    // leave the old set incomplete and the new one undecided.
    files.sync_directory(company);

    const std::vector<host::DirectoryEntry> containers = files.list_files(decided, "*.dbc");
    // Goes by the containers still waiting in the decided directory, so a repeated run spares
    // those that were already moved.
    for (const host::DirectoryEntry& container : containers)
        files.remove(path::join(company, container.name));
    files.sync_directory(company);

    std::vector<host::DirectoryEntry> others = files.list_files(decided);
    std::erase_if(others, [](const host::DirectoryEntry& file) { return path::matches(file.name, "*.dbc"); });
    move_files(files, others, company);
    move_files(files, containers, company);
    remove_with_files(files, decided);
}

}  // namespace virmo::companydata
