#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::companydata {

/// Converts the data of a company of the DOS version, once. Set the directories, then call
///
///  1. `_dosconvdbf`, which copies the DOS tables into a work directory,
///  2. `_dosimport`, which builds the register of accounting documents there,
///  3. `_dossklad` and `_dosmzdy`, for a company with a warehouse or a payroll,
///  4. `_dosappend`, the only step that changes the company.
///
/// Of a DOS table only the code-page mark is changed. A failure is an `Error`. The two counters of its
/// progress go on to the active form's.
class pdata : public runtime::Progress {
public:
    /// Declares `lpodv` and `ljedn` by the bookkeeping kind `druc`.
    explicit pdata(runtime::Runtime& runtime);

    std::string _doszdroj = "D:\\zaldos";              ///< directory of the DOS data
    std::string _dosconvadr = "D:\\convdoswin";        ///< work directory; step 1 sets it
    std::string cwinadr = "d:\\molvi\\data";           ///< directory of the company
    std::string _dosapl = "UMSHJ";                     ///< letters of the modules to convert
    int aktrok = 2000;                                 ///< first year booked here; by default `e_rok`
    bool _dosdph = false;                              ///< step 1 converted a VAT book
    std::string _dosdata29 = "d:\\molvi\\data29.dbf";  ///< file of the map; empty for the built-in one

    // Kept for the conversion form; the steps do not read them.

    int _dosrok = 1999;       ///< last year of the DOS data
    std::string mena = "Sk";  ///< currency
    Date zac_ob;              ///< start of the period
    Date kon_ob;              ///< its end

    // Step 1 (pdata.cpp).

    /// Makes a work table of every DOS table that the map names and that has rows, in `convdoswin` under the
    /// current directory.
    void _dosconvdbf();
    /// Links the code list `zdrojdata` into a tree by its field `zdrojpole`.
    void _dosconvtree(const std::string& zdrojpole, std::string_view zdrojdata);
    /// Gives the single-entry chart of accounts `josnova` its tree and its flags.
    void _dosjosnconv();

    // Step 2 (dos_register.cpp). The work directory becomes the current one. It may be run again.

    /// `_dosdoklconv`, then `_doszapisid`.
    void _dosimport();
    /// Completes the books and builds the register `doklady`, which stays open and selected. Changes nothing
    /// when the DOS data lack the journal or an invoice book; one that is there without rows counts as empty.
    void _dosdoklconv();
    /// Adds to the open register the documents of an open book that it does not hold yet.
    void _doszapisdokladu(std::string_view origalias);
    /// Gives every document its key and writes that into the rows of the books, which stay open.
    void _doszapisid();

    // Step 3 (dos_warehouse.cpp, pdata.cpp).

    /// Builds the warehouse documents `skl_dokl` from the movements and links these to them. Movements of no
    /// document follow the others, without an id. Changes nothing when an id or a movement code does not fit,
    /// or when the DOS data lack the movements or the issues at purchase prices.
    void _dossklad();
    /// Adds the columns of the second employee master, `p_kmen`, to `m_kmen`; both lie in `lcCesta`.
    void _dosmzdy(std::string_view lcCesta);

    // Step 4 (pdata.cpp).

    /// Replaces the rows of every table of `cwinadr` that has a work table. None is replaced unless all are
    /// free for exclusive use and can take their new rows.
    void _dosappend();
    /// Moves the rows of the open table `zdroj` that repeat the key of the map's current row into the work
    /// table "DEL" + its name.
    void _doskonduplicity();

private:
    db::Where selected_rows() const;
    std::string work_path(std::string_view table) const;
    bool has_work_table(std::string_view table) const;
    void require_work_table(std::string_view table) const;
    /// Work tables that later steps build on. One whose DOS table had no rows is made now, empty; one that
    /// the DOS data lack stops the step before anything is changed.
    void require_converted(std::initializer_list<std::string_view> tables);
    /// Anew, exclusively, under its name.
    db::Cursor& open_work_table(std::string_view table);
    /// With the company's width of an invoice number in place of "{}".
    db::Cursor& create_work_table(std::string_view table, std::string_view fields);

    /// A DOS table without rows gives no work table, unless `even_empty`.
    void convert_table(const db::Row& map_row, bool even_empty = false);

    bool is_double_entry() const;
    std::string journal_name() const;
    void complete_journal(db::Cursor& journal);
    db::Cursor& complete_vat_book();

    runtime::Runtime& runtime_;
};

}  // namespace virmo::companydata
