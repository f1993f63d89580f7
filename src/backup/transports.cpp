// The ways in which a packed backup leaves the machine. Neither writes a marker.

#include "backup/ftp_internet.h"
#include "backup/zalohy.h"

namespace virmo::backup {

bool zalohy::zapisnaftp() {
    // Tested before the progress text changes, so a host without an FTP client leaves the display
    // as it was.
    if (host.ftp == nullptr) return false;

    progress.cteplomer = "Zápis na FTP server";
    const host::DirectoryGuard directory(files_);
    return host.ftp->senddir(text::trim(cadrzapak));
}

bool zalohy::vytvormail() {
    // This test precedes the one for the host's mail, so a run with the mailing switched off
    // succeeds even where no mail object exists.
    if (!runtime_.variables.flag("e_expmail", true)) return true;
    if (host.mail == nullptr) return false;

    std::vector<std::string> attachments;
    for (const host::DirectoryEntry& file : files_.list_files(files_.full(cadrzapak)))
        attachments.push_back(file.path);

    Mail& mail = *host.mail;
    mail.cmessage = mail.csubject = "E-mail správa";
    mail.crecipient = cmailadress;
    mail.cusername = runtime_.variables.text("f_nazov");
    mail.cattachment = text::join(attachments, ",");
    // A `sendmail` that is not set gives false here instead of being called.
    return mail.sendmail && mail.sendmail();
}

}  // namespace virmo::backup
