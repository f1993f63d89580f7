#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::companydata {

class o_instalaciafirmy;

/// Keeps the definitions of a database's tags and relations in a list beside it, the `.irt` file, and
/// rebuilds them from that list. It works on the current database, with its tables in exclusive use.
///
/// No operation throws: a step that fails leaves its reason in `ctextchyby`, and the work goes on with the
/// next.
class index : public Object {
public:
    explicit index(runtime::Runtime& runtime);

    std::string ctabindex;        ///< the list file
    std::string cdbcname;         ///< the database container
    std::string ctablename;       ///< for callers
    std::string fcdbcdirectory;   ///< the container's directory, with its backslash
    std::string cstartdirectory;  ///< the current directory when the work began
    bool lcipack = true;          ///< a rebuild also removes the deleted rows

    // These three go on to the active form's progress.
    Observed<std::int64_t> nteplomer;                                ///< tags done
    Observed<std::int64_t> npocetindexov;                            ///< tags in all
    Observed<std::string> cteplomer{std::string("Preindexovanie")};  ///< the current step

    std::string ctextchyby = "OK";    ///< outcome of the current step
    Observed<std::string> cvysledok;  ///< the step with its outcome; hook it to keep a log
    bool lok = false;                 ///< false once a key's duplicates had to be removed

    std::string cadrfirmy;  ///< the company directory of `konstruall`
    std::string cadrtemp;   ///< its scratch directory

    /// Writes the list.
    void vytvorzoznamindexov();
    /// Drops all tags, packs the tables and makes the tags and relations of the list. Without a list,
    /// nothing.
    void preindexuj();
    /// Drops the tags of one table and, with `lcipack`, its deleted rows.
    void packtable(std::string_view tctablename);
    /// Makes the tag of the current row of `curMetadata`, after numbering the table's `primkey` anew. Of rows
    /// with the same value of a primary or candidate key, only the first stays.
    void rebuildindex();
    /// Makes the empty list cursor `curMetadata` unless it is open.
    db::Cursor& vytvorcursor();

    /// Widens, retypes and adds the columns of a table in exclusive use after `prikaz`, a statement that
    /// creates a table. Without one, the columns of the previous call in this directory are applied again.
    void konstru(std::string_view ctable, const std::optional<std::string>& prikaz = {});
    /// The older way to build, upgrade or archive a whole company, as the installer's `lupgrade` and
    /// `larchiv` say. Its scratch directory is `kstutemp`.
    void konstruall(o_instalaciafirmy& installer, const std::string& adrfirmy);

private:
    /// Runs a step; false, with the reason in `ctextchyby`, when it fails.
    bool step(const std::function<void()>& work);
    db::Container& find_database();
    std::unique_ptr<db::Cursor> open_exclusively(std::string_view table);
    void list_tags_of(const db::Container::TableEntry& table, const std::vector<db::Relation>& relations);
    void add_key(db::Cursor& table, const db::Tag& key, const std::string& activity);

    runtime::Runtime& runtime_;
};

}  // namespace virmo::companydata
