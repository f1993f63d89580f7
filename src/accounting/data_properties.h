#pragma once

#include <functional>
#include <optional>

#include "platform/db/row.h"
#include "platform/runtime/progress.h"

namespace virmo::accounting {

/// What a `data` object and the form that holds it tell each other.
struct DataHost {
    std::string calias;                ///< the form's main alias
    bool lcipridaj = false;            ///< the form is adding a record
    db::RecordNumber nzaznam = 0;      ///< the row to return to after a revert
    bool cuprava = false;              ///< the current row has unsaved changes
    bool lneulozotazka = false;        ///< ask before changes are discarded
    std::function<void()> zapiscislo;  ///< makes the numbers of a new record final, once it is stored
    std::string cid_update;            ///< the change stamp of the table that was saved last

    std::string ctypdph;                    ///< VAT scheme: "S" is the special one
    std::optional<std::string> ckatdph;     ///< VAT category, of a form that has one
    std::optional<std::string> crgendphvy;  ///< VAT register code; EU and reverse-charge documents need it
    Date txtdatumzdpln;                     ///< date of taxable supply

    std::string cpathfirma;  ///< the company directory whose archives are listed
    std::string cdatabase;   ///< result: the company's database, whose archives were listed

    /// Set by a form that shows progress.
    runtime::Progress* progress = nullptr;
};

/// The properties of `data`.
struct DataProperties {
    // Saving.

    std::string czoznamdbf;        ///< comma list of the aliases that are saved and reverted as one set
    std::string czoznamview;       ///< comma list of the views to requery after a save
    bool lvysltransaction = true;  ///< result of the last `ulozsada`
    bool lzakulozview = false;     ///< a server cursor counts as saved without a commit
    bool lulozlenjeden = false;    ///< of a server cursor only the current row is saved, over any conflict

    // Change history.

    std::string cdbfhistory;       ///< the history table; empty for no history
    std::string cklhodnota;        ///< the key of the saved row, as "alias.field"
    std::string ctextzmeny;        ///< the changed fields of the save under way
    std::string cpopiszmeny;       ///< its description
    std::string cdovodyzmeny;      ///< reasons for the change; only the form empties them
    bool lzapishistvytv = true;    ///< a new record is described as created
    bool lhistorypolozky = false;  ///< the changed fields are listed

    // The document and its working cursors. A cursor without a name gets a unique one.

    std::string pdennik = "pdennik";   ///< the journal
    std::string pdoklady = "doklady";  ///< the document register
    std::string caktpdoklad;           ///< key of the document in hand
    std::string xdennik;               ///< cursor of its journal lines
    std::string xdph;                  ///< cursor of its VAT record
    std::string xdphkv;                ///< cursor of its lines of the VAT control statement
    std::string xdoklady;              ///< cursor of its register row
    std::string xfakt;                 ///< copy of its invoice row

    // Building journal lines.

    std::string cstredisko;         ///< cost centre of every line
    std::string czakazka;           ///< job of every line
    std::string cjazyk1;            ///< first further language of the texts
    std::string cjazyk2;            ///< second further language
    std::string cucetdph1 = "343";  ///< VAT account of the first rate
    std::string cucetdph2 = "343";  ///< VAT account of the second rate
    std::string cucetdphd1;         ///< VAT account of an import at the first rate; empty: the ordinary one
    std::string cucetdphd2;         ///< the same at the second rate
    Decimal nkurzrozdiel;           ///< exchange difference
    Decimal ncentvyr;               ///< cent rounding
    bool nuluj_0 = true;            ///< lines without an amount are dropped
    bool lprevoddph = false;        ///< VAT moves from unclaimed to claimed instead of being posted
    bool ldphdfopr = false;         ///< that transfer corrects deducted VAT
    bool llendph = false;           ///< the document posts only VAT
    bool lsumvydaj = false;         ///< a batch posts each document as a summary line and a line per row

    bool ldovoz = false;  ///< result: an import
    bool ldpheu = false;  ///< result: an acquisition from the EU
    bool ldphtp = false;  ///< result: a domestic reverse charge
    Decimal ndphdf5;      ///< result: reverse-charge VAT at the first rate, in payment mode "DH"
    Decimal ndphdf23;     ///< result: the same at the second rate

    // The payment of an invoice in a foreign currency.

    Decimal ncenafak;      ///< the invoice in home currency
    Decimal ncenadev;      ///< the invoice in its own currency
    Decimal nuhradask;     ///< paid so far, in home currency
    Decimal nuhradadev;    ///< paid so far, in the invoice's currency
    Decimal celplatba;     ///< this payment in home currency
    Decimal celplatbadev;  ///< this payment in the invoice's currency

    // VAT arithmetic.

    Decimal dph1 = 10;  ///< first rate, in per cent
    Decimal dph2 = 20;  ///< second rate
    Decimal dph3 = 5;   ///< third rate
    Decimal ndphzakl;   ///< result: the base within a gross sum
    Decimal ndphdan;    ///< result: the VAT within it

    // Partner balances, packing and payments.

    bool ldf_splat = true;      ///< only overdue received invoices count
    bool lof_splat = false;     ///< only overdue issued invoices count
    int ntolerspl = 3;          ///< days of grace before an issued invoice is overdue
    Decimal npohlpospl;         ///< result: a partner's overdue receivables and payables
    std::string czoznampakdbf;  ///< comma list of the aliases to pack
    std::string xknihafa;       ///< the invoice book that a payment is checked against
    std::string pfaktura;       ///< number of the paid invoice
    std::string cpartner;       ///< its partner; empty for any
};

}  // namespace virmo::accounting
