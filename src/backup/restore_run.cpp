// What a restore may rely on, and be relied on for:
//
//  1. The unpack directory holds nothing of an earlier set when the next is copied or unpacked there.
//  2. An archive is unpacked whole and sound or not at all, so a cut download or a lost volume is never used.
//  3. The archives of a folder are restored in the order of their names, and the first failure ends the run.
//  4. An archive is deleted only after its rows are on the disk in the live tables.
//  5. A download that fails does not hold back what waits in a download directory that is kept: its whole
//     sets are restored, and a set that lacks a volume stays there until the rest has come. A directory that
//     is emptied first holds only what this run fetched, which the server keeps until all of it has come,
//     so a run whose download failed restores none of it.

#include <algorithm>
#include <set>

#include "backup/directories.h"
#include "backup/diskettes.h"
#include "backup/failures.h"
#include "backup/ftp_internet.h"
#include "backup/marker.h"
#include "backup/zalohy.h"
#include "platform/archive/volumes.h"

namespace virmo::backup {
namespace {

/// The passes over the tables that a run makes, by their selectors: "2" a plain one, "p" one for what
/// comes in and "vydaj" one for what goes out.
std::vector<std::string_view> passes_of(const zalohy& engine, const std::optional<std::string>& inak) {
    constexpr std::pair<std::string_view, std::string_view> selectors[] = {
        {"2", ""}, {"p", "prijem"}, {"vydaj", "vydaj"}};
    if (engine.lciobnovados) return {""};
    if (engine.llenrozpak) return {};
    if (!inak) return {""};
    std::vector<std::string_view> passes;
    for (const auto& [letter, selector] : selectors) {
        if (text::contains(*inak, letter)) passes.push_back(selector);
    }
    return passes;
}

void empty_download_directory(const zalohy& engine) {
    const host::Files& files = engine.runtime().files;
    require_no_live_data(engine, engine.cadrftpin);
    for (const host::DirectoryEntry& file : files.list_files(text::trim(engine.cadrftpin))) {
        if (!text::contains_ignoring_case(file.name, ".TMP")) files.remove(file.path);
    }
}

void tell_how_the_download_ended(const zalohy& engine, const ftp_internet& ftp, bool whole) {
    // The unattended communication program has nobody to tell.
    if (engine.runtime().program_name.starts_with("QRABDEN")) return;
    host::Dialogs& dialogs = engine.runtime().dialogs;
    if (!whole) {
        dialogs.message("Prenos zo serveru bol prerušený...", host::box::warning, "Download súborov");
    } else if (!ftp.lautodial && !ftp.lpermanent) {
        dialogs.message("Prenos súborov bol ukončený.\r\nNezabudnite sa odpojiť z Internetu.",
                        host::box::information, "Download súborov");
    }
}

}  // namespace

bool zalohy::obnovadat(const std::optional<std::string>& inak) {
    cpadr = marker_in(cadrzaloha);
    lzaloha = false;
    if (lemail || lsql) lakoftp = true;
    if (lulozdroj && !text::is_blank(cadrsave)) attempt([this] { files_.make_directory(cadrsave); });
    if (!(ldos || lftp || lakoftp || lzakkontzal || kontrolazalohy(Direction::restore))) return false;

    return reported(runtime_.dialogs, restore_failed, [&] {
        ldisketa = is_on_diskette(files_, cadrzaloha);
        if (ldisketa && !ldos && !fetch_diskettes()) return false;

        bool fetched_all = true;
        if (lftp) {
            fetched_all = vyberzftp() || host.ftp == nullptr;
            if (!fetched_all && lmazftpin && !host.ftp->ftp_ok) return false;
            cadrzaloha = cadrftpin;
            lakoftp = true;
        }
        if (lsql) {
            cadrzaloha = cadrrozpak;
            lakoftp = lcipak = false;
            if (!vyberzsql()) return false;
        }

        cadrdirpak = cadrzaloha;
        const bool restored =
            lakoftp ? restore_each_archive(inak, fetched_all) : (!lcipak || unpack()) && run_passes(inak);
        return fetched_all && restored && lretval.get();
    });
}

bool zalohy::fetch_diskettes() {
    vymazodzal();
    for (const host::DirectoryEntry& volume : files_.list_files(text::trim(cadrrozpak), "*.cab"))
        files_.remove(volume.path);

    cdiskety = "1";
    cidalsia = false;
    if (!prevoddiskiet()) {
        if (host.retval != nullptr) *host.retval = false;
        return false;
    }
    cadrzaloha = cadrrozpak;
    return true;
}

bool zalohy::vyberzftp() {
    if (host.ftp == nullptr) return false;
    ftp_internet& ftp = *host.ftp;
    ftp.ftp_ok = false;

    attempt([this] { files_.make_directory(cadrftpin); });
    if (lulozdroj && !text::is_blank(cadrsave)) ftp.csavedir = cadrsave;
    progress.cteplomer = "Sťahovanie z FTP";
    return reported(runtime_.dialogs, restore_failed, [&] {
        if (lmazftpin) empty_download_directory(*this);
        const host::DirectoryGuard directory(files_);
        ftp.lctargetdir = cadrftpin;
        // When the next run empties the download directory, a volume that had left the server before its set
        // was complete would be lost.
        const bool whole = ftp.ftpgetdir(lmazftpin ? ftp_internet::Deletion::once_all_arrived
                                                   : ftp_internet::Deletion::whole_file_by_file);
        tell_how_the_download_ended(*this, ftp, whole);
        return whole;
    });
}

bool zalohy::restore_each_archive(const std::optional<std::string>& inak, bool all_arrived) {
    std::set<std::string, text::NameLess> done;
    for (const host::DirectoryEntry& file :
         files_.list_files(directory_to_pack(), lzip ? "*.zip" : "*.cab")) {
        if (done.contains(file.name)) continue;
        if (!all_arrived && !lzip && !archive::is_whole_set(files_, file.path)) continue;
        if (!unpack(file.name) || !run_passes(inak)) return false;

        for (const std::string& part :
             lzip ? std::vector{file.path} : archive::volume_set(files_, file.path)) {
            done.insert(host::path::name(part));
            if (!lmazftpin && !passes_of(*this, inak).empty()) files_.remove(part);
        }
    }
    return true;
}

bool zalohy::unpack(const std::optional<std::string>& archive_name) {
    const bool unpacked = rozpakcab(archive_name);
    cadrzaloha = cadrrozpak;
    return unpacked;
}

bool zalohy::run_passes(const std::optional<std::string>& inak) {
    if (lciobnovados) {
        lretval = convdoswin();
        return lretval;
    }
    for (const std::string_view selector : passes_of(*this, inak)) {
        if (!pridajdata(selector)) return false;
    }
    return true;
}

}  // namespace virmo::backup
