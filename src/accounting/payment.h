#pragma once

#include <functional>
#include <string>

#include "platform/base/date.h"
#include "platform/base/decimal.h"

namespace virmo::accounting {

/// The numbers are the suite's.
enum class InvoiceState {
    cancelled = 0,
    known = 1,      ///< also when the book has no row for it
    to_ledger = 2,  ///< unknown, and to be entered in the ledger
};

/// What a form for entering payments shares with `data::kontrolauhrady`.
struct Payment {
    bool hladaj = true;         ///< only check the payment; false records it
    std::string vstup = "ODB";  ///< "ODB" an issued invoice, anything else a received one, usually "DOD"
    Decimal hodn;               ///< amount paid
    Date p_datum;               ///< date of the payment
    std::string p_doklad;       ///< its document
    std::string p_cis_fak;      ///< the invoice's number as it is shown and recorded
    bool pdan = false;          ///< take the invoice's VAT into account
    int dphf = 0;               ///< VAT deduction mode of a received invoice
    bool ciprfa = false;        ///< record no payment row

    InvoiceState v_fak = InvoiceState::cancelled;  ///< what is known of the invoice, before and after

    std::string p_odber;     ///< result of a check: the invoice's partner
    std::string f_doklad;    ///< result of a check: its document
    std::string p_stredisk;  ///< result of a check, unless it is filled in: its cost centre
    Decimal f_dan5;          ///< result with `pdan`: its VAT at the first rate
    Decimal f_dan23;         ///< the same at the second rate
    Decimal f_dansp;         ///< the same of its excise duty
    Decimal f_dan;           ///< result with `pdan`, in single-entry books: the VAT within this payment

    // The form's routines. Each may be left out.

    /// Asks a question of two lines; true for yes. By default a message box.
    std::function<bool(const std::string&, const std::string&)> alert;
    /// Posts the VAT of the payment.
    std::function<void(bool, std::string_view)> pr_dph;
    /// Rounds an amount of VAT. By default to cents.
    std::function<Decimal(const Decimal&)> rouhore;
    std::function<void()> beep;
    /// Shows the results of a check in the form's fields.
    std::function<void()> refresh;
};

}  // namespace virmo::accounting
