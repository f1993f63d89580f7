#pragma once

#include <set>

#include "accounting/data_properties.h"
#include "accounting/payment.h"
#include "accounting/posting.h"
#include "platform/runtime/runtime.h"

namespace virmo::accounting {

/// The totals of the input side of a VAT record.
struct InputVatTotals {
    Decimal pdan_5;    ///< VAT at the first rate
    Decimal pdan_23;   ///< VAT at the second rate
    Decimal pcenadph;  ///< all bases with their VAT
};

/// The engine of the data-entry forms: saves and reverts their buffered rows, and posts their documents.
/// It works in the current data session. An error that no operation here explains is thrown.
///
/// A document form loads with `vytvordenndokl` and `vytvordphdokl`, builds lines with `vytvordennik`, and
/// saves with `ulozpdennik`, `ulozdph` and `ulozsada`.
class data : public DataProperties, Pinned {
public:
    /// Takes the VAT rates and the accounting settings that are in force.
    explicit data(runtime::Runtime& runtime);

    DataHost form;

    // Saving and reverting. No alias means the form's `calias`.

    /// Stamps the current row and commits the alias, which it selects. False, after telling the user, when
    /// the commit fails. The second argument has no effect; `ltransact` leaves the views to the caller.
    bool uloz(std::string_view calias = {}, bool = false, bool ltransact = false);
    /// Saves the aliases of `czoznamdbf` that have changes. Local tables are saved all or none; a server
    /// cursor is stored as its turn comes. A failure discards the edits of the whole set.
    bool ulozsada();
    /// Discards the changes of the alias, after a question when the form wants one. The form's `cuprava` says
    /// whether the user kept them.
    bool spat(std::string_view calias = {});
    /// Discards the changes of the set, without a question.
    void spatsada();
    /// Whether the current row has unsaved changes. Sets the form's `cuprava` to that, but does not clear it
    /// with `lnezmencuprava`.
    bool cijezmenene(std::string_view calias = {}, bool lnezmencuprava = false);
    /// Requeries the views of `czoznamview`, unless the company is on SQL Server.
    void ulozview();

    // The traces of a save.

    /// A line "Field,old,new" for each changed field of the current row of the alias, which it selects.
    std::string zistihistzmeny(std::string_view calias);
    /// Adds a row about the save under way to the history table.
    void zapishistzmeny();
    /// Tells the other workstations that the table has changed. False when the stamp cannot be written.
    bool zapisid_update(std::string_view calias);

    // The journal lines of a document.

    /// Creates the cursor of the lines unless it is open.
    void vytvorxden();
    /// Loads the stored lines of that document, or of the current one of `doklady`.
    void vytvordenndokl(std::optional<std::string> cpdoklad = {});
    /// Builds the lines anew from the document's amounts. When saved, they replace all its stored ones.
    void vytvordennik(Posting& posting);
    /// Writes the lines into the journal's buffer and adds the journal to the set. Writing them again
    /// replaces what they wrote before. Throws, with nothing written, when the new rows can get no keys.
    void ulozpdennik();
    /// Sets `nkurzrozdiel` for an invoice that its first payment settles in full.
    void kurzrozdiel(Side vstup);

    // Its VAT record.

    /// Creates the cursors of the VAT record and of the control statement, both empty.
    void vytvorxdph();
    /// Loads both for that document, or from the current row of the VAT book. For a document that has no
    /// record the user chooses its type, with `ctyp` proposed; false when they decline.
    bool vytvordphdokl(std::optional<std::string> cpdoklad = {}, std::string_view ctyp = {});
    /// Writes the record into the VAT book's buffer and adds the book to the set. The lines of the control
    /// statement are stored at once. Throws, with nothing written, when a new row can get no key.
    void ulozdph();

    // VAT arithmetic. A rate is 1, 2 or 3 for the first, second or third one, or else itself the percentage.

    /// The VAT on a base, by this object's rates.
    Decimal vypdphzozakladu(const Decimal& nsuma, const Decimal& nsadzba) const;
    /// Splits a gross sum into `ndphzakl` and `ndphdan`, by the rates that are in force now.
    void vypdphzosumy(const Decimal& nsuma, const Decimal& nsadzba);
    /// Totals the input side of the selected VAT record.
    InputVatTotals vypdphvstzaznam() const;
    /// Totals its output side, with VAT.
    Decimal vypdphvystzaznam() const;

    // Keys, further cursors and batches.

    /// A new row key, in the block of a thousand above the table's stored keys. Nothing, after a message,
    /// when the server does not tell them. Throws `numeric_overflow` when no block is left.
    std::optional<std::int64_t> zistiprimarnykluc(std::string_view calias);
    /// Creates the cursor of the register row unless it is open.
    void vytvorxdokl();
    /// Copies the invoice row of the current document of `doklady` into the table `xfakt`. Does nothing when
    /// the invoice table does not open, so that an earlier copy stays.
    void vytvorfadokl(Side vstup);
    /// Posts the cursor `predpis` into the journal and the register, and commits. False when a table cannot
    /// be opened or a commit fails; local tables are then as they were.
    bool vytvordenine();
    /// The debits of the selected table.
    Decimal summadat();
    /// Its credits.
    Decimal sumdal();

    // What partners owe. A read that fails goes to the runtime's error handler and gives nothing.

    /// The partner's open balance, positive when they owe the company; also sets `npohlpospl`. Without a
    /// partner it writes everyone's into `partner.dlh` and gives 0. When the issued invoices cannot be read
    /// it does nothing and gives 0. The invoices stay open as `_odbfa` and, unless `only_issued`, `_dodfa`.
    std::optional<Decimal> vypsaldo(std::string_view partner = {}, bool only_issued = false);

    // The next three cover all who are invoiced through the partner or, when nobody is, the group of its own
    // invoicing place `famiesto`. A group's list stays open as `_famiesto`.

    /// Deliveries that are not invoiced yet, with VAT.
    std::optional<Decimal> vypnfdod(std::string_view partner, std::string_view famiesto = {});
    /// Receipts that are not invoiced yet, with VAT at the basic rate.
    std::optional<Decimal> vypnfpri(std::string_view partner, std::string_view famiesto = {});
    /// Received orders that are not realised yet. Makes the local orders database the current one.
    std::optional<Decimal> vypnrobj(std::string_view partner, std::string_view famiesto = {});

    /// Checks or records a payment of the invoice `pfaktura` in the book `xknihafa`. False when a check ends
    /// with the entry cancelled.
    bool kontrolauhrady(Payment& payment);

    // Upkeep.

    /// Packs the tables of a comma list, by default `czoznampakdbf`.
    void pakuj(const std::optional<std::string>& aliases = {});
    /// Removes a table's deleted rows for good. One that cannot be had alone is listed in `paktable` instead,
    /// unless the application works on an archive. An open alias is opened anew; a view is left alone.
    void paktable(std::string_view calias);
    /// On SQL Server, deletes the journal and VAT rows whose document is gone from "S_DOKLADY" or
    /// "H_DOKLADY". A failure is ignored.
    void pakreltables(std::string_view documents);
    /// Lists the archives of a module, by default the application's, in the cursor `_aktarc`, and gives true.
    /// With a two-digit year on SQL Server it only tells whether that year has an archive.
    bool kontrolaarchivu(std::string_view capl = {}, std::optional<int> year = {});

private:
    /// What has to be known to write the same lines again without doubling them.
    struct WrittenLines {
        /// The document that the lines were built for: they stand for all that is stored of it.
        std::optional<std::string> rebuilt_for;
        /// Of the rows that lines without a key have become.
        std::set<std::int64_t> keys;
    };

    /// A row of the change history, as it is known when its record was stored.
    struct HistoryRow {
        std::string table;
        Value key;
        std::string changes;
        std::string description;
        std::string reasons;
    };

    db::Session& session() const { return runtime_.session(); }
    bool on_server() const;
    bool on_server(const db::Cursor& cursor) const;
    std::string alias_or_main(std::string_view calias) const;

    void store(const std::string& alias);
    void commit(db::Cursor& cursor);
    void announce(const std::vector<std::string>& stored);
    void report_refusal(const std::string& alias, const Error& error);
    std::vector<std::string> open_aliases(std::string_view list) const;
    bool takes_part(const std::string& alias);
    void take_back_set(const std::vector<std::string>& stored);
    void add_to_set(const std::string& alias);
    void prepare_history(const std::string& alias);
    std::optional<HistoryRow> history_row() const;
    void write_history(const HistoryRow& row);

    std::vector<db::RecordNumber> replaced_rows(const db::Cursor& journal,
                                                const std::vector<db::Row>& lines) const;
    std::int64_t first_of_new_keys(const db::Cursor& table, std::int64_t count);

    bool begin_vat_row(db::Cursor& book, const std::string& key, std::string_view ctyp);
    void drop_unused_vat_row();
    void load_vat_record(const db::Row& stored);
    void write_vat_row(db::Cursor& book, const db::Row& record);
    void store_control_statement();

    runtime::Runtime& runtime_;
    /// The tables that postings were written into: saved whole, whichever row is current.
    std::set<std::string, text::NameLess> posted_tables_;
    /// Kept until the transaction is over, because reporting it may wait for a person.
    std::optional<Error> history_failure_;
    /// On the server the history is written over another connection, so only once the set is final.
    std::optional<std::vector<HistoryRow>> waiting_history_;
    WrittenLines written_lines_;
    /// The document whose VAT book row is begun and has not been given its record yet.
    std::optional<std::string> begun_vat_row_;
};

}  // namespace virmo::accounting
