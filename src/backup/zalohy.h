#pragma once

#include "backup/copy_packing.h"
#include "backup/engine_host.h"
#include "backup/engine_properties.h"
#include "platform/runtime/runtime.h"

namespace virmo::backup {

class ExportMarks;

/// Which way the data are about to go when a marker is checked.
enum class Direction { backup, restore };

/// The engine that moves a company's data: set its properties, then start one run. It works on the tables
/// that the current data session finds from the current directory.
///
/// An operation that gives a flag has told the user why when it gives false. The others throw `Error`.
class zalohy : public EngineProperties, Pinned {
public:
    /// Fixes the working directories under the current one. `for_export` sets `lexport`.
    explicit zalohy(runtime::Runtime& runtime, bool for_export = false);
    virtual ~zalohy() = default;

    runtime::Runtime& runtime() const { return runtime_; }

    EngineHost host;
    runtime::Progress progress;

    // The backup run (backup_run.cpp).

    /// Backs up or exports into `cadrzaloha`. A marker there afterwards means that the backup is complete.
    bool zalohadat();
    /// Copies the settings files that `datakfg` lists into `cadrzapak`.
    void ini_export();

    // Tables (table_list.cpp, table_copy.cpp).

    /// Builds the cursor `datalist`, the tables of this run, from the template `datazal`; it is not open when
    /// the template is not. A host that has a list of its own overrides this.
    virtual void vytvorzoznamdbf();
    /// Copies the table that the current row of `datalist` describes into `cadrzapak`, and closes it. A table
    /// that does not exist is skipped.
    void table_export(const std::string& alias);

    // Working directories (directories.cpp). One that holds live data is never emptied.

    /// Empties `cadrzapak`, its marker first. When it cannot be entered, sets `lprerus`. With `old_copies`
    /// the files stay, and are listed there for the copies that write over them.
    bool vymazzazal(std::vector<std::string>* old_copies = nullptr);
    /// Makes and empties `cadrrozpak`. Archive volumes stay, and so do the files in `keep`.
    void vymazodzal(const std::vector<std::string>& keep = {});

    // The marker (marker.cpp).

    /// Writes the marker `cpadr`: for that diskette of a set, and whether another follows.
    void zapisoznzal(const std::string& diskette = "1", bool another_follows = false);
    /// Shows what the marker `cpadr` says and asks whether to go on. A restore takes `lbackup`, `lcipak` and
    /// `lzip` from it.
    bool kontrolazalohy(Direction direction = Direction::backup);

    // Archives (packing.cpp). With nothing to pack, no archive is made and that is no failure.

    /// Packs `cadrdirpak` into `cadrzapak`, as `lzip` says. Without a wildcard, a whole-directory run first
    /// closes all databases.
    bool zapakcab(const std::optional<std::string>& wildcard = {});
    /// Packs the files directly in `cadrdirpak` into volumes.
    bool dir_pak(std::string_view wildcard = "*.*");
    /// Packs the one file `csubzapak` of `cadrdirpak` into volumes.
    bool zapakcabsub();
    /// Packs `cadrdirpak` with its sub-directories into a ZIP file.
    bool dir_zip(std::string_view wildcard = "*.*");
    /// Empties `cadrrozpak` and unpacks into it all archives of `cadrdirpak`, or the one of that name. A
    /// volume stands for its whole set.
    bool rozpakcab(const std::optional<std::string>& archive_name = {});
    /// Unpacks a ZIP file into `cadrrozpak`.
    bool dir_unzip(const std::string& path);
    /// Packs the copy of each listed table in `cadrzaloha` into a file of its own in `cadrzapak`.
    void zapak();
    /// Unpacks such files of `cadrzaloha` into `cadrrozpak`.
    void rozpak();

    // Sending the files of `cadrzapak` (transports.cpp). False, with no message, when the host lacks the
    // means.

    /// Uploads them through the host's FTP client.
    bool zapisnaftp();
    /// Attaches them to one e-mail to `cmailadress`. With `e_expmail` off it sends nothing and gives true.
    bool vytvormail();

    // SQL Server (sql_transport.cpp, sql_upload.cpp). The application's connection stays as it was, except
    // after `sql_pripoj`. The reason of a failure is written on the main window.

    /// Has the server back the database up into `cadrzaloha`: the application's database when it is
    /// connected, and otherwise `sql_data` over a connection of the engine's own.
    bool zapisnasql();
    /// Empties `cadrrozpak` and lets the host fetch table copies into it over the engine's own connection.
    bool vyberzsql();
    /// Opens the engine's own connection and makes it the application's.
    bool sql_pripoj();
    /// Copies the rows of a local table or cursor into a server table, over `sql_handle`. The table is made
    /// when it is missing, or with `ci_temp` in any case; otherwise its rows are replaced.
    bool sql_tmpsql(std::string_view calias, std::string_view lctable, bool ci_temp = false);
    /// Inserts the rows of the server table `tab1` into `tab2`, over the columns that both have.
    bool sql_tvor_prikaz(std::string_view tab1, std::string_view tab2);

    // Writing diskettes (diskettes.cpp).

    /// Spreads the files of `cadrzapak` over diskettes, asking for each further one.
    bool zapisdiskiet();
    /// Tests the diskette in a drive: 0 it can be written, 1 it is write-protected, 2 it is missing or
    /// faulty.
    int testfdd(char drive);

    // The restore and import run (restore_run.cpp).

    /// Fetches and unpacks the set in `cadrzaloha` and passes it over the live tables: once, or once for each
    /// of "2", "p" and "vydaj" that `inak` contains. Gives `lretval`, which stays as it is when no pass runs.
    /// False also when a download from FTP did not bring everything; the whole sets that wait in a download
    /// directory that is kept (`lmazftpin` false) are restored all the same.
    bool obnovadat(const std::optional<std::string>& inak = {});
    /// Downloads the remote directory into `cadrftpin`. False when not all of it came, or the host has no FTP
    /// client.
    bool vyberzftp();

    // The pass over the tables (table_pass.cpp).

    /// Replaces, extends or merges each listed table from its copy in `cadrzaloha`, and sets `lretval`. A
    /// table that has no copy, or whose turn fails, keeps its rows. The selector, "prijem" or "vydaj", names
    /// the direction for a subclass; the pass is the same.
    virtual bool pridajdata(std::string_view selector = {});
    /// Empties a live table and closes it. With `lenskuska` it only takes the table into exclusive use, and
    /// leaves it so. True at once with `lvymena`, and for a table that does not exist.
    bool table_pack(const std::string& alias, bool lenskuska = false);

    // One table (table_append.cpp, merge.cpp, conflict_rule.cpp). The current row of `datalist` says whether
    // its rows get new row keys. A missing copy is skipped, and a missing live table is made.

    /// Adds all rows of the copy `czdroj`, by default the table's namesake, or none.
    void table_append(const std::string& alias, const std::optional<std::string>& czdroj = {});
    /// Lets a subclass prepare a copy, given by its path without extension, before it is read. A pass over
    /// the tables calls it once for each listed table, before it reads any copy.
    virtual void table_append_before(const std::string& /*zdrojtable*/) {}
    /// Whether the pass under way has called `table_append_before` already.
    bool copies_announced() const { return copies_announced_; }
    /// Merges a copy into a live table by the key `ckluc` or, when `cnkluc` is set, in groups of that key.
    /// All or nothing, except that what precedes a question to the user is stored before it is asked.
    void table_aktual(const std::string& ckluc, const std::string& copy_name, const std::string& alias);
    /// Sets `lpovolaktualizaciu`: whether the current row of `zdroj` may overwrite that of the table `ciel`.
    void kontrolaverzie();

    // Reading diskettes (diskette_reading.cpp).

    /// Copies the files of the set into `cadrrozpak`, from the diskette `cdiskety` on.
    bool prevoddiskiet();
    /// Asks for the diskette `cdiskety` until it is in the drive, and opens its list of files as `data`.
    bool zmenadiskety();
    /// Lets the user choose the directory `zdroj` and confirm its restore; the answer is `lpovolobnovu`.
    /// False only for data that an older version packed.
    bool kontroladisku();

    // The restore of the DOS version's data (dos_restore.cpp).

    /// After `kontroladisku`: copies the diskettes into `cadrrozpak`, or for a directory only empties that.
    /// False also when the restore was not confirmed.
    bool rozpakdos();
    /// Replaces the rows of every catalogued table that has a DOS table with rows in `cadrzaloha`, and leaves
    /// the cursor `convdw` with the counts of each. A table whose turn fails keeps its rows.
    bool convdoswin();
    /// Moves the rows of the table `pomalias` that repeat the key of the current row of `convdw` into the
    /// table "DEL" + its name in `cadrconvdos`. Gives their number.
    std::int64_t kontroladuplicity();
    /// Links the code list `zdrojdata` into a tree by its field `zdrojpole`.
    void convtree(const std::string& zdrojpole, std::string_view zdrojdata);

    // The exchange with a DOS terminal (table_copy.cpp, dos_terminal.cpp).

    /// Writes the rows of the current table that meet `cpodm` into `cadrzapak`, as the terminal's file for
    /// the table `cexpsub`.
    void dos_copy(const std::string& cexpsub, const std::string& cpodm);
    /// Gives a received copy in `cadrzaloha` our field names, and the DOS code page unless it names another.
    void dos_zmenstru(std::string_view czdroj);

private:
    void plan_backup();
    bool make_backup(ExportMarks& marks);
    bool copy_tables(ExportMarks& marks);
    bool pack_result();
    bool deliver();
    std::string archive_directory() const;

    /// Whether the copies of tables from SQL Server are cleaned of their nulls once they are made.
    bool cleans_copies() const;
    /// Whether a copy stays as it is made until all are made: not when it is cleaned, nor when the host acts
    /// after each table.
    bool copies_stay_as_made() const;
    /// Whether the copies are written on a thread of their own, behind the copying: where they stay as made
    /// and nothing reads them before all are made, as an export's child tables read their parent's copy.
    bool copies_written_behind() const;
    /// The observer, when there is one, hears of the copy however it is made.
    void export_table(const std::string& alias, db::Copies& copies, db::CopyObserver* observer,
                      ExportMarks& marks);

    /// `listed` are the sources as a listing of their directory has just found them, when they came from one.
    void pack_volumes(const std::vector<std::string>& sources,
                      const std::vector<host::DirectoryEntry>& listed = {});
    std::string directory_to_pack() const;
    /// Null unless the run packs its copies.
    std::unique_ptr<CopyPacking> begin_packing_copies();
    std::unique_ptr<archive::VolumePacker> packer_for(const std::vector<std::string>& sources,
                                                      const std::vector<host::DirectoryEntry>& listed);

    bool fetch_diskettes();
    /// After a download that stopped short (`all_arrived` false), a set that lacks a volume is passed over.
    bool restore_each_archive(const std::optional<std::string>& inak, bool all_arrived);
    bool unpack(const std::optional<std::string>& archive_name = {});
    bool run_passes(const std::optional<std::string>& inak);
    bool receive_tables(db::Cursor& list, const std::vector<db::Row>& tables);
    void receive_table(const db::Row& listed);
    void replace_rows(const std::string& alias);
    void restore_dos_table(db::Cursor& table);

    runtime::Runtime& runtime_;
    host::Files& files_;
    bool copies_announced_ = false;

    /// The copies of a packed run once all are made, only while it makes its backup.
    std::unique_ptr<CopyPacking> copy_packing_;
};

}  // namespace virmo::backup
