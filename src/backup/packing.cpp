#include <algorithm>
#include <deque>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "backup/failures.h"
#include "backup/zalohy.h"
#include "platform/archive/volumes.h"
#include "platform/archive/zip.h"
#include "platform/db/transaction.h"
#include "platform/host/machine_facts.h"
#include "suite/vmtabini.h"

namespace virmo::backup {
namespace {

namespace path = host::path;

constexpr std::uint32_t disk_volume_size = 8'000'000;

/// The extensions of a table's files, plain and packed one by one.
constexpr std::pair<const char*, const char*> packed_extensions[] = {{".DBF", ".EPK"}, {".FPT", ".EPT"}};

std::vector<std::string> paths_in(const host::Files& files, std::string_view directory,
                                  std::string_view wildcard) {
    std::vector<std::string> paths;
    for (const host::DirectoryEntry& file : files.list_files(directory, wildcard)) paths.push_back(file.path);
    return paths;
}

/// Keeps the writers out of a directory's tables while their files are read as they are. It takes them in the
/// order of their names, as a commit does, so that neither holds what the other waits for.
class StillTables {
public:
    StillTables(runtime::Runtime& runtime, std::string_view directory) {
        for (const std::string& table : paths_in(runtime.files, directory, "*.dbf"))
            tables_.push_back(runtime.session().open_private(table));
        for (const auto& table : tables_) snapshots_.emplace_back(*table);
    }

private:
    std::vector<std::unique_ptr<db::Cursor>> tables_;
    std::deque<db::Snapshot> snapshots_;
};

/// The suite's forms find here what the last packing into volumes took.
void publish_packing(const zalohy& engine, const std::vector<std::string>& sources) {
    Array parameters(4, 2);
    parameters.elements = {1, 1, 2, "MSZIP", 3, engine.nvelkostmedia, 4, "QTEPL"};
    Array packed;
    packed.elements.assign(sources.begin(), sources.end());

    expr::Variables& variables = engine.runtime().variables;
    variables.set_array("qpar", std::move(parameters));
    variables.set_array("pakfiles", std::move(packed));
    variables.set("gczalobjekt", engine.host.name);
}

/// A DOS table is packed under its alias there, or else under the name of its file.
std::string packed_dos_name(const zalohy& engine, const db::Row& map_row) {
    const std::string alias = map_row.trimmed("malias");
    const bool by_alias =
        engine.runtime().files.is_file(path::join(text::trim(engine.cadrzaloha), alias + ".EPK"));
    return by_alias ? alias : path::stem(map_row.trimmed("daba"));
}

}  // namespace

std::string zalohy::directory_to_pack() const {
    return files_.full(cadrdirpak);
}

bool zalohy::zapakcab(const std::optional<std::string>& wildcard) {
    return reported(runtime_.dialogs, backup_failed, [&] {
        std::optional<StillTables> still;
        if (lbackup && !wildcard) {
            runtime_.session().close_all();
            // A company may have more tables than the usual soft limit of open files.
            host::allow_open_files();
            still.emplace(runtime_, directory_to_pack());
        }
        return lzip ? dir_zip(wildcard.value_or("*.*")) : dir_pak(wildcard.value_or("*.*"));
    });
}

bool zalohy::dir_pak(std::string_view wildcard) {
    progress.cteplomer = "Komprimácia";
    return reported(runtime_.dialogs, backup_failed, [&] {
        const std::vector<host::DirectoryEntry> listed = files_.list_files(directory_to_pack(), wildcard);
        if (listed.empty()) return;
        if (!ldisketa) nvelkostmedia = disk_volume_size;
        std::vector<std::string> sources;
        sources.reserve(listed.size());
        for (const host::DirectoryEntry& file : listed) sources.push_back(file.path);
        pack_volumes(sources, listed);
    });
}

bool zalohy::zapakcabsub() {
    progress.cteplomer = "Komprimácia";
    return reported(runtime_.dialogs, backup_failed,
                    [&] { pack_volumes({path::join(directory_to_pack(), text::trim(csubzapak))}); });
}

void zalohy::pack_volumes(const std::vector<std::string>& sources,
                          const std::vector<host::DirectoryEntry>& listed) {
    publish_packing(*this, sources);
    progress.start(100);
    cmenocab = path::join(text::trim(cadrzapak), path::name(text::trim(cmenocab)));
    packer_for(sources, listed)
        ->finish(cmenocab, nvelkostmedia, [this](std::uint64_t done, std::uint64_t total) {
            progress.nteplomer = total == 0 ? 100 : static_cast<std::int64_t>(100 * done / total);
        });
}

std::unique_ptr<CopyPacking> zalohy::begin_packing_copies() {
    if (!lcipak || lzip) return nullptr;
    // Nothing would tell the packer of a change to a copy made. Copies written behind have two makers: the
    // thread that copies and the one that writes.
    return std::make_unique<CopyPacking>(files_, files_.full(cadrzapak), copies_stay_as_made(),
                                         copies_written_behind() ? 2 : 1);
}

/// The packer of the run's copies when the sources are those copies, and whatever came after them, as they
/// were handed over; otherwise a new one.
std::unique_ptr<archive::VolumePacker> zalohy::packer_for(const std::vector<std::string>& sources,
                                                          const std::vector<host::DirectoryEntry>& listed) {
    // As the directory spells them: it may hold two files whose names differ only in case, and each is
    // packed.
    std::vector<std::string> source_names;
    source_names.reserve(sources.size());
    for (const std::string& source : sources) source_names.push_back(path::name(source));
    const std::unordered_set<std::string_view> names(source_names.begin(), source_names.end());
    std::unordered_map<std::string_view, const host::FileStatus*> seen;
    for (const host::DirectoryEntry& file : listed) seen.emplace(file.name, &file);
    // What the listing has just seen needs no second look.
    const auto status_now = [&](const std::string& name) -> std::optional<host::FileStatus> {
        const auto known = seen.find(name);
        if (known != seen.end()) return *known->second;
        return files_.status(path::join(directory_to_pack(), name));
    };
    const auto is_handed_as_it_is = [&](const host::DirectoryEntry& handed) {
        const std::optional<host::FileStatus> now = status_now(handed.name);
        return names.contains(handed.name) && now && now->size == handed.size &&
               now->modified == handed.modified && now->id == handed.id;
    };
    std::unique_ptr<archive::VolumePacker> packer;
    std::unordered_set<std::string> handed;
    if (copy_packing_ && files_.same_place(copy_packing_->directory(), directory_to_pack()) &&
        std::ranges::all_of(copy_packing_->handed(), is_handed_as_it_is)) {
        handed.reserve(copy_packing_->handed().size());
        for (const host::DirectoryEntry& copy : copy_packing_->handed()) handed.insert(copy.name);
        packer = copy_packing_->take_packer();
    }
    // Its threads and what it compressed are let go before another packer takes their place.
    copy_packing_.reset();
    if (!packer) packer = std::make_unique<archive::VolumePacker>(files_);

    for (std::size_t each = 0; each < sources.size(); ++each) {
        if (!handed.contains(source_names[each])) packer->add(sources[each]);
    }
    return packer;
}

bool zalohy::dir_zip(std::string_view wildcard) {
    const std::string name = text::lower(path::name(text::trim(cmenocab))) + ".zip";
    return reported(runtime_.dialogs, backup_failed, [&] {
        // A file called just ".zip" would be hidden, and no restore would find it.
        if (name.starts_with('.')) fail(Errc::invalid_path, "Archív nemá názov");
        archive::pack_zip(files_, path::join(text::trim(cadrzapak), name), directory_to_pack(), wildcard,
                          text::trim(cpasszip));
    });
}

bool zalohy::rozpakcab(const std::optional<std::string>& archive_name) {
    return reported(runtime_.dialogs, unpacking_failed, [&] {
        const std::vector<std::string> archives =
            archive_name ? std::vector{path::join(directory_to_pack(), *archive_name)}
                         : paths_in(files_, directory_to_pack(), lzip ? "*.zip" : "*.cab");
        vymazodzal(archives);

        progress.start(std::ssize(archives));
        progress.cteplomer = "Dekomprimácia";
        std::set<std::string, text::NameLess> unpacked;
        for (const std::string& each : archives) {
            progress.step();
            if (lzip) {
                if (!dir_unzip(each)) return false;
            } else if (!unpacked.contains(each)) {
                archive::unpack_volumes(files_, each, text::trim(cadrrozpak));
                for (const std::string& volume : archive::volume_set(files_, each)) unpacked.insert(volume);
            }
        }
        return true;
    });
}

bool zalohy::dir_unzip(const std::string& path) {
    return reported(runtime_.dialogs, unpacking_failed, [&] {
        try {
            archive::unpack_zip(files_, path, text::trim(cadrrozpak), text::trim(cpasszip));
            return true;
        } catch (const archive::WrongPassword&) {
            runtime_.dialogs.message(
                "Údaje obnovujete do inej inštalácie, než v ktorej bola záloha vytvorená.\r\r"
                "Takáto možnosť nie je v súlade s ochranou osobných údajov a je zakázaná !",
                host::box::error, "Obnova údajov");
            return false;
        }
    });
}

void zalohy::zapak() {
    const std::vector<db::Row> rows = runtime_.session()["datalist"].collect();
    progress.start(std::ssize(rows));
    progress.cteplomer = "Komprimácia";
    for (const db::Row& row : rows) {
        progress.step();
        const std::string table = row.trimmed("alias");
        for (const auto& [plain, packed] : packed_extensions) {
            const std::string source = path::join(text::trim(cadrzaloha), table + plain);
            if (files_.is_file(source))
                archive::q_pack(files_, source, path::join(text::trim(cadrzapak), table + packed));
        }
    }
}

void zalohy::rozpak() {
    db::Session& session = runtime_.session();
    if (lciobnovados) suite::vmtabini(runtime_, "data29", "datalist");
    const db::Cursor& list = session.use("datalist");

    const std::vector<db::Row> rows = list.collect();
    progress.start(std::ssize(rows));
    progress.cteplomer = "Dekomprimácia";
    for (const db::Row& row : rows) {
        const std::string table =
            lciobnovados && row.has("malias") ? packed_dos_name(*this, row) : row.trimmed("alias");
        progress.step(table);
        for (const auto& [plain, packed] : packed_extensions) {
            const std::string source = path::join(text::trim(cadrzaloha), table + packed);
            if (files_.is_file(source))
                archive::q_unpack(files_, source, path::join(text::trim(cadrrozpak), table + plain));
        }
    }
}

}  // namespace virmo::backup
