#pragma once

#include <functional>
#include <string>

namespace virmo::backup {

class ftp_internet;

/// The e-mail object of a hosting form.
struct Mail {
    std::string cmessage;            ///< body
    std::string csubject;            ///< subject
    std::string crecipient;          ///< address of the recipient
    std::string cusername;           ///< display name of the sender
    std::string cattachment;         ///< full paths of the attachments, joined by ","
    std::function<bool()> sendmail;  ///< sends it; false when it could not
};

/// What the form that hosts the engine may offer it. The engine skips whatever is left empty.
struct EngineHost {
    /// The form's name.
    std::string name;
    /// The client for backups and restores over FTP.
    ftp_internet* ftp = nullptr;
    Mail* mail = nullptr;
    /// The form's result, cleared when the diskettes could not be read.
    bool* retval = nullptr;

    /// Told the name of each listed table after its turn in a backup.
    std::function<void(const std::string& alias)> after_table_export;
    /// Fetches table copies from SQL Server into the unpack directory.
    std::function<void()> sql_tmpimp;
    /// Shows the status text of the DOS table being converted.
    std::function<void(const std::string& text)> zmentext;
    /// Shows its status icon: "ok" or "vykr".
    std::function<void(const std::string& icon)> zmenikonu;
    /// Disables the button that starts the DOS conversion.
    std::function<void()> disable_cmdprevod;
};

}  // namespace virmo::backup
