#include "backup/ftp_internet.h"

namespace virmo::backup {

bool ftp_internet::senddir(const std::string& csenddir) {
    if (!ftpconect()) {
        report_no_connection();
        if (dials()) hangup();
        return false;
    }
    // Also when the directory cannot be entered.
    const Finally end_session([this] { ftpclose(); });
    runtime_.files.change_directory(csenddir);
    const auto files = runtime_.files.list_files(runtime_.files.current_directory());

    ftp_fulladr();
    if (!lcfulladr.empty()) ftpcreatedirectory(lcfulladr);
    const bool sent = send_files(files);

    ftpclose();
    if (!lpermanent) {
        runtime_.dialogs.message("Prenos súborov bol ukončený.\r\nNezabudnite sa odpojiť z Internetu.",
                                 host::box::information, "Download súborov");
    }
    return sent && !files.empty();
}

/// Stops, with a message, at the first that fails.
bool ftp_internet::send_files(const std::vector<host::DirectoryEntry>& files) {
    for (const host::DirectoryEntry& file : files) {
        ftpvelkost = static_cast<std::int64_t>(file.size);
        lcsource = file.path;
        lctarget = remote_path(text::lower(file.name));
        if (!ftpsendfile()) {
            runtime_.dialogs.message(
                "Chyba pri zápise súboru na " + lctarget + "\n\rPrenos údajov bol prerušený...",
                host::box::question, "Zápis na ftp SERVER");
            return false;
        }
    }
    return true;
}

bool ftp_internet::ftpsendfile() {
    ftp_ok = ftpsendfileex();
    if (ftp_ok && ldelsource) runtime_.files.remove(lcsource);
    return ftp_ok;
}

bool ftp_internet::ftpsendfileex() {
    // The local file comes first: without it, a good copy on the server must not be emptied.
    std::unique_ptr<host::File> source;
    if (!runtime_.files.is_file(lcsource) || !attempt([&] { source = runtime_.files.open(lcsource); })) {
        cerrormsg = "Source file doesn't exist or is in use...";
        nerror = 1;
        return false;
    }

    if (succeeds([&] { session().upload(lctarget, *source, nftpworkbuffersize, block_counter()); }))
        return true;
    cerrormsg = nerror == static_cast<int>(net::Cause::cancelled) ? "Download canceled by user" : "";
    return false;
}

FlagOrError ftp_internet::ftpputfile(std::string_view lcsourcefile, std::string_view lctargetfile) {
    constexpr std::size_t block_size = 1 << 16;
    const auto upload = [&] {
        session().upload(lctargetfile, *runtime_.files.open(lcsourcefile), block_size,
                         [](std::string_view) { return true; });
    };
    if (succeeds(upload)) return true;
    cerrormsg.clear();
    return nerror;
}

}  // namespace virmo::backup
