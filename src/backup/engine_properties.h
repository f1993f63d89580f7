#pragma once

#include <cstdint>
#include <string>

#include "platform/base/observed.h"

namespace virmo::backup {

/// The properties of the engine `zalohy`. A run leaves them as it ends; a caller sets them anew for the next.
struct EngineProperties {
    // Directories and files. The working directories lie under the directory that was current at
    // construction, and stay there when `cadrdata` changes.

    std::string cadrdata;              ///< the company's data directory
    std::string cadrzaloha;            ///< target of a backup, source of a restore
    std::string cadrzapak;             ///< where a run is writing its copies or archives
    std::string cadrzdroj;             ///< staging directory of packed runs
    std::string cadrdirpak;            ///< directory whose files are packed, or whose archives are unpacked
    std::string cadrrozpak;            ///< where a restore unpacks
    std::string cadrftpin;             ///< where a restore downloads
    std::string cadrsave;              ///< where copies of received files are kept
    std::string cadrconvdos;           ///< working directory of the DOS conversion
    std::string cpadr;                 ///< path of the marker
    std::string cmenocab;              ///< base name of the archive; after packing into volumes, its path
    std::string csubzapak;             ///< the one file that `zapakcabsub` packs
    std::string zdroj = "C:\\TUBR26";  ///< directory of the DOS version's data
    std::string cmailadress;           ///< recipient of an e-mailed backup

    // What a run takes.

    bool lzaloha = true;          ///< the run is a backup or an export, not a restore
    bool lexport = false;         ///< export: only the tables and rows meant for another installation
    std::string exportpodmienka;  ///< the export's condition on rows; by default those not exported yet
    bool lexportopakuj = false;   ///< repeated export: no default condition
    bool lbackup = false;         ///< pack the whole company directory instead of table copies
    bool lzalohaini = false;      ///< also copy the settings files
    bool lobrazky = false;        ///< also take the tables of pictures
    bool luzivatelia = false;     ///< also take the tables of users
    bool lciselnik = false;       ///< restore the code lists
    std::string ctypapl;          ///< letter of the application whose tables are taken; empty or "E" for all
    bool lzrusnull = false;       ///< clean the copies of SQL Server tables of their nulls

    // How it is packed and where it goes.

    bool lcipak = false;                      ///< packed
    bool lzip = false;                        ///< into one ZIP file instead of volumes
    std::string cpasszip;                     ///< password of the ZIP file; empty for none
    std::uint32_t nvelkostmedia = 1'400'000;  ///< size of a volume in bytes
    bool lzakkontzal = false;                 ///< do not ask about the marker that is there
    bool lsqlbackup = false;                  ///< SQL Server makes the backup itself
    bool lftp = false;                        ///< the data travel by FTP
    bool lemail = false;                      ///< the data travel by e-mail
    bool lsql = false;                        ///< the data travel through SQL Server
    bool ldisketa = false;                    ///< the run found `cadrzaloha` on a diskette drive
    bool ldos = false;                        ///< exchange with the DOS version
    bool lprerus = false;  ///< an output directory could not be entered; every run fails until it is cleared

    // Restore and import.

    bool limport = false;     ///< import: the live tables keep their rows
    bool lvymena = false;     ///< exchange: no live table is emptied
    bool llenrozpak = false;  ///< only unpack
    bool lakoftp = false;     ///< the source is a folder of archives, restored one by one
    bool lmazftpin = true;    ///< empty the download directory first, instead of deleting restored archives
    bool lulozdroj = false;   ///< keep copies of the downloaded files in `cadrsave`
    Observed<bool> lretval;   ///< result of the last pass over the tables

    // The merge by key.

    bool laktual = false;             ///< merge the tables that the list marks for it
    bool llenaktual = false;          ///< merge every table
    bool laktlennove = false;         ///< only add new keys
    bool lkontrolaverzie = false;     ///< settle conflicts by the change stamps
    int ntypterminalu = 1;            ///< kind of this terminal, for settling conflicts
    std::string cuseradmin;           ///< users whose changes win on a subordinate terminal
    bool lkontrolujblok = false;      ///< never update a blocked row
    bool lsklstavy = false;           ///< also take the stock levels
    bool lpovolaktualizaciu = false;  ///< the current row may be updated
    std::string cnkluc;               ///< parent key of the current table
    std::string ciel;                 ///< alias of the live table being merged
    std::string calias;               ///< name of the current table's copy

    // Reading diskettes.

    std::string cdiskety = "1";   ///< number of the diskette expected next
    std::string vldisketa = "1";  ///< number of the diskette in the drive
    bool cidalsia = false;        ///< another diskette follows the one in the drive
    bool lcizdiskety = false;     ///< the data come from diskettes
    bool lciprevoddat = true;     ///< let the user choose `zdroj` before confirming
    bool lpovolobnovu = false;    ///< the user confirmed the restore
    bool pakno = false;           ///< the marker's `datpno`
    bool paknn = false;           ///< the marker's `datzno`

    // The DOS version's data.

    bool lciobnovados = false;  ///< the source holds them
    bool lciobnova = false;     ///< the current table was handled
    std::string pomtable;       ///< file of the current work table
    std::string pomalias;       ///< its alias

    // The engine's own connection to SQL Server.

    int sql_handle = 0;        ///< its handle
    std::string sql_server;    ///< server
    std::string sql_user;      ///< login
    std::string sql_password;  ///< password of the login
    std::string sql_data;      ///< database

    // Kept for the suite's forms; the engine does not read them.

    std::string cadrciel;       ///< target directory
    std::string ccielftp;       ///< target on the FTP server
    std::string cexpsklad;      ///< exported warehouse
    std::string expzdrojsubor;  ///< source file of an export
    std::string expcielsubor;   ///< target file of an export
};

}  // namespace virmo::backup
