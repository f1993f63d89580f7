#pragma once

#include "companydata/code_widths.h"
#include "frame/company_list.h"
#include "frame/users.h"

#include <optional>

namespace virmo::companydata {

class index;

/// What the installer uses of the form that holds it.
struct InstallerHost {
    /// Shows the progress, when it has one.
    runtime::Form* form = nullptr;
    /// Set false by a refusal.
    bool* retval = nullptr;
};

/// Lays down a company's data set, brings it up to the structures of this build, and copies it into an
/// archive. It knows no table itself: the builders that the module table `e_zozapl` names make the databases.
///
/// One object serves one operation. Refusals give false after their message; other failures are `Error`s.
class o_instalaciafirmy : public CodeWidths, Pinned {
public:
    explicit o_instalaciafirmy(runtime::Runtime& runtime, InstallerHost host = {})
        : runtime_(runtime), host_(host) {}
    /// Releases the variable `oind`.
    ~o_instalaciafirmy();

    std::string cadrfirmy;     ///< the directory of the old set
    std::string cadrtemp;      ///< where the new set is built
    std::string cktoreapl;     ///< letters of the modules of an archive
    std::string ctablealias;   ///< the table being moved or compared
    std::string cdbc;          ///< its container
    bool larchiv = false;      ///< the operation is an archive copy
    bool lupgrade = false;     ///< there is an old set
    bool lkonstru = false;     ///< alter the old tables in place instead of refilling new ones
    bool lkonstruarc = false;  ///< the old set is an archive: only the modules of `cktoreapl`
    bool ljedno = false;       ///< single-entry bookkeeping
    bool lencrypt = false;     ///< the users file holds the passwords enciphered

    int sqlhndl = 0;          ///< the connection being worked on
    int sqlhndl_arc = 0;      ///< the connection to the archive database
    std::string sqldatabaza;  ///< the database being made or checked
    std::string text_chyby;   ///< why the connection failed

    /// Installs a company in a new directory, or upgrades the one that is there; `citemp` upgrades a new one
    /// too. With `ciarchiv`, copies the company of the current directory into the archive directory
    /// `adrfirmy`.
    ///
    /// A failed upgrade leaves the company as it was, and the next one completes one that was interrupted.
    /// Afterwards the company's directory is current, or after an install the installation's.
    bool instaluj(const std::string& adrfirmy, bool citemp = false, bool ciarchiv = false);

    /// The same on SQL Server, for the database named like the last name of `adrfirmy`. `citemp` only checks
    /// the structure of one that exists. Only a call without `citemp` makes the local directory too.
    bool instalsql(const std::string& adrfirmy, std::optional<bool> citemp = {}, bool ciarchiv = false);

    /// Gives a file exactly the attributes of these letters: R, H, S, A.
    bool setattrib(std::string_view cfilename, std::string_view cattrib = "A") const;
    /// The letters of a file's attributes; all of them for a missing file.
    std::string getattrib(std::string_view cfilename) const;

    // The company list and the users file: see frame/company_list.h and frame/users.h.

    /// Loads the company list into the cursor `firmy`.
    db::Cursor& nacitajzoznam() { return frame::nacitajzoznam(runtime_); }
    /// Saves the company list, from `firmy` or as one first company.
    template <typename... First>
    void zapiszoznam(const First&... company) {
        frame::zapiszoznam(runtime_, company...);
    }
    /// Loads the users into the cursor `login`, or for one application into `aplogin`.
    template <typename... Letter>
    db::Cursor& nacitajuser(const Letter&... lenapl) {
        return frame::nacitajuser(runtime_, lencrypt, lenapl...);
    }
    /// Saves the users, from `login` or as one first user, enciphered when `lencrypt` is set.
    template <typename... First>
    void zapisuser(const First&... user) {
        frame::zapisuser(runtime_, lencrypt, user...);
    }
    /// Writes `uzivatel.xml` from the cursor `login`.
    void zapuserxml() { frame::zapuserxml(runtime_); }

private:
    friend class index;

    runtime::Progress& progress();
    /// Tells the host and gives false.
    bool refuse() const;

    bool install_with(index& oind, const std::string& adrfirmy, const std::string& scratch, bool citemp);
    bool prepare_archive(const std::string& directory);
    bool prepare_company(const std::string& directory, const std::string& scratch, bool citemp);
    void build_databases();
    /// The basic document types, from which the others of a new company hang.
    static std::vector<db::Values> basic_document_type_rows();
    void seed_document_types();
    /// The same in a new database on the server, the current one of `sqlhndl`.
    void seed_server_document_types();
    void write_build_mark(std::string_view application) const;

    /// Brings the rows over, or the structures. False after a message.
    bool presundata(OldTables& old);
    bool move_table(OldTables& old, const std::string& key);
    bool report_damage(const std::string& table) const;
    /// Brings the company's table of a catalogue row up to the structure of the new one.
    void konstrutable(const db::Row& listed);
    void run_builder_entry(const std::string& database, const std::string& entry);
    void finish_structure_check(const db::Cursor& catalogue);
    /// Copies the company's settings files into the archive.
    void ini_export();

    bool connect();
    bool provide_database();
    /// Copies the company's tables on the server into `sqldatabaza`.
    bool presundatasql();
    bool check_server_structure();

    runtime::Runtime& runtime_;
    InstallerHost host_;
    /// For a host that shows none.
    runtime::Progress unseen_;
    /// The index builder of the last install, lent to the variable `oind`.
    std::shared_ptr<index> oind_;
    /// Keeps other upgrades out of the scratch directory.
    std::unique_ptr<host::File> scratch_lock_;
    /// The builder of each database.
    text::NameMap<std::string> builders_;
};

}  // namespace virmo::companydata
