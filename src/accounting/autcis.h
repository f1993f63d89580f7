#pragma once

#include "accounting/autcis_properties.h"
#include "accounting/document_numbers.h"
#include "accounting/reservations.h"

namespace virmo::accounting {

/// Automatic numbering: proposes up to three numbers for a new record, and reserves them so that no other
/// workstation is given the same ones for that document type.
///
///     autcis numbers(runtime, "doklady");
///     numbers.ckey = "DOKLADY";
///     numbers.autcis_();  // the record takes `cndokcislo`
///     saved ? numbers.zapiscisla() : numbers.zrusblok();
///
/// Every operation but the construction gives the caller's work area back.
class autcis : public AutcisProperties, Pinned {
public:
    /// Makes or upgrades the reservation table, purges it and leaves it selected. `calias` is the host form's
    /// table, the default of `cnacisdbf`.
    explicit autcis(runtime::Runtime& runtime, std::string_view calias = {}, AutcisProperties placed = {});

    /// Proposes the numbers of a new record and reserves them. Changes nothing when the template has no row.
    void autcis_();
    /// Once the saved record is committed and others can see it: deletes the reservation and stores the
    /// proposed numbers as the template's last ones.
    void zapiscisla();
    /// On cancel: frees the reservation for the next record of its type. Given `vymaz`, whatever its value
    /// (false too), it deletes it instead.
    void zrusblok(std::optional<Value> vymaz = {});
    /// Whether the document register has an invoice of this number.
    bool zisticiexist(std::string_view cfaktury);

    // The steps of a proposal.

    /// A prefix or suffix with its first date token replaced: "rrrr", or else "rr", or else "mm".
    std::string zamenprefix(std::string_view cprefix);
    /// Composes the next number of each series that is on; after a clash, from the highest one in use.
    void pridajcislo();

    /// Composes the next document number from the last one.
    void pridajdok() { compose(Series::document); }
    /// Composes the next other number from the last one.
    void pridajine() { compose(Series::other); }
    /// Composes the next third number from the last one.
    void pridajoth() { compose(Series::third); }

    /// Makes the highest document number in the documents table the last one.
    void najdimaxdok() { find_highest(Series::document); }
    /// Makes the highest other number in the documents table the last one.
    void najdimaxine() { find_highest(Series::other); }
    /// Makes the highest third number in the documents table the last one.
    void najdimaxoth() { find_highest(Series::third); }

private:
    std::vector<Series> series_on() const;
    frame::NumberMask mask_of(const Series& series);
    DocumentNumbers numbers_of(const Series& series, int handle) const;

    db::Cursor* open_template(db::Buffering buffering);
    bool find_template_row(db::Cursor& table) const;
    void switch_on(const db::Row& settings);
    void load_mask(const Series& series, const db::Row& settings);
    void find_last(const Series& series, const db::Row* settings);
    void propose(db::Cursor* settings, const db::Row* selected);
    void store_last_numbers(db::Cursor& settings);

    /// The reservation step: takes a freed reservation over, or writes a new one.
    void hladajblokcis();
    bool take_over_freed();
    bool freed_numbers_are_used();
    void step_over_held(const Series& series, const std::vector<db::Row>& held);
    std::string reserved_form(const Series& series);
    std::string reserved_number(const Series& series, const db::Row& reservation);

    void compose(const Series& series);
    bool clashes(const Series& series);
    void find_highest(const Series& series);
    void complain(std::string text);

    runtime::Runtime& runtime_;
    Reservations reservations_;
    /// Nothing once it was committed or released: its number may then be someone else's.
    std::optional<Reservations::Ticket> own_;
    /// Set while colleagues wait for the reservations, when no message box may keep them waiting.
    std::vector<std::string>* postponed_ = nullptr;
};

}  // namespace virmo::accounting
