#pragma once

#include "accounting/autcis.h"
#include "accounting/data.h"
#include "support/installation/installation.h"

namespace virmo::test {

/// What a form of the suite does with its `data` to enter issued invoices. Needs `virmo::accounting`.
struct InvoiceForm {
    explicit InvoiceForm(AppWorkstation& pc) : pc(pc), engine(pc.runtime) {
        engine.form.calias = engine.czoznamdbf = "doklady";
        engine.form.ckatdph = "";
        engine.dph2 = 20;
    }

    /// A new invoice with 20 % VAT on `base`, its three lines built.
    void enter(const std::string& key, const Decimal& base = 100, const std::string& number = {}) {
        documents.append(
            {{"pdoklad", key}, {"doklad", number}, {"datum", pc.clock.today()}, {"typobratu", "OF01"}});
        load(true);
        set_base(base);
    }

    void open(const std::string& key) {
        documents.find("pdoklad", key);
        load(false);
    }

    void set_base(const Decimal& base) {
        const Decimal vat = engine.vypdphzozakladu(base, 2);
        pc.session[engine.xdph].set({{"vsum23t", base}, {"vdan23t", vat}});
        accounting::Posting posting{
            .pcenacel = base + vat, .pucet = "311", .psuvucet = "602", .pnazov = "Služby"};
        engine.vytvordennik(posting);
    }

    bool save() {
        engine.ulozpdennik();
        engine.ulozdph();
        return engine.ulozsada();
    }

    db::Cursor& lines() { return pc.session[engine.xdennik]; }

    AppWorkstation& pc;
    accounting::data engine;
    db::Cursor& documents = frame::require_dbf(pc.runtime, "doklady");

private:
    void load(bool is_new) {
        engine.form.lcipridaj = is_new;
        engine.vytvordenndokl();
        engine.vytvordphdokl(documents.text("pdoklad"), "V");
    }
};

/// The same form with automatic document numbers.
struct NumberedInvoiceForm : InvoiceForm {
    explicit NumberedInvoiceForm(AppWorkstation& pc) : InvoiceForm(pc), numbers(pc.runtime, "doklady") {
        numbers.ckey = "DOKLADY";
        numbers.ctypobratu = "OF01";
        engine.form.zapiscislo = [this] { numbers.zapiscisla(); };
    }

    /// Numbers, posts and saves a new invoice. A refused one gives its number back.
    bool issue(const std::string& key, const Decimal& base = 100) {
        numbers.autcis_();
        enter(key, base, numbers.cndokcislo);
        const bool saved = save();
        if (!saved) numbers.zrusblok();
        return saved;
    }

    accounting::autcis numbers;
};

}  // namespace virmo::test
