// A payment against the invoice book.

#include "accounting/data.h"
#include "accounting/document_tables.h"
#include "platform/db/transaction.h"
#include "platform/expr/picture.h"

namespace virmo::accounting {
namespace {

/// A table buffer stays its form's to save.
void store_row(db::Cursor& table) {
    // The comparison relies on the order of the enumeration: the modes from `pessimistic_table`
    // upward buffer the whole table. In the lower modes the current row is committed at once.
    if (table.buffering() < db::Buffering::pessimistic_table) table.commit_row();
}

/// One payment of the invoice that the book stands on. At the end of the book the invoice is blank.
class PaymentOfInvoice {
public:
    // The amounts are read once, before anything is written, so `paid_before_` keeps the old sum
    // even after `store` has changed the book. An issued invoice has its sum in `ucet_pr`, a
    // received one in `ucet_vyd`. With 40 paid earlier and a `hodn` of 60, `paid_` is 100.
    PaymentOfInvoice(runtime::Runtime& runtime, db::Cursor& book, Payment& payment)
        : runtime_(runtime),
          book_(book),
          payment_(payment),
          paid_column_(is_issued() ? "ucet_pr" : "ucet_vyd"),
          total_(book.number("cena")),
          paid_before_(book.number(paid_column_)),
          paid_(paid_before_ + payment.hodn) {}

    void check() {
        payment_.p_odber = book_.trimmed("odberatel");
        payment_.f_doklad = book_.trimmed("doklad");
        if (text::is_blank(payment_.p_stredisk)) payment_.p_stredisk = book_.trimmed("stredisko");
        // The VAT has to be loaded before `claims_vat` runs below, because mode 3 compares it with
        // the sum paid. Without `pdan` that comparison uses the amounts the caller left in
        // `payment_`.
        take_vat();

        if (settles()) {
            runtime_.dialogs.notice("Faktúra bude presne uhradená");
        } else {
            warn_of_difference();
        }
        if (claims_vat() && payment_.pr_dph) payment_.pr_dph(false, "UH");
    }

    // `payment_row` takes the partner from `p_odber`, which is filled in by `check` and not here,
    // so the same Payment either goes through a check first or arrives with that field set.
    void record() {
        take_vat();
        store();
        runtime_.dialogs.notice("Úhrada faktúry bola uskutočnená");
    }

private:
    bool is_issued() const { return payment_.vstup == "ODB"; }
    bool settles() const { return paid_ == total_; }
    Decimal invoice_vat() const { return payment_.f_dan5 + payment_.f_dan23; }

    /// The shares of all payments add up to the invoice's VAT, however each is rounded.
    void take_vat() {
        if (!payment_.pdan) return;
        payment_.f_dan5 = book_.number("dan5");
        payment_.f_dan23 = book_.number("dan23");
        payment_.f_dansp = book_.number("dansp");
        if (!runtime_.variables.text("druc").starts_with('J')) return;
        // A payment gets the VAT due on the running total less the VAT due before it, and the
        // settling one takes the whole remainder. Of a price of 100 with VAT 16.67, payments of
        // 33.33, 33.33 and 33.34 get 5.56, 5.55 and 5.56 in cents, together 16.67. Rounded one by
        // one they would make 16.68.
        payment_.f_dan = (settles() ? invoice_vat() : vat_within(paid_)) - vat_within(paid_before_);
    }

    Decimal vat_within(const Decimal& paid) const {
        // A blank or free invoice has a total of zero, which must not reach the division.
        if (total_.is_zero() || paid.is_zero()) return 0;
        const Decimal share = (paid * invoice_vat()).divided_by(total_, 16);
        return payment_.rouhore ? payment_.rouhore(share) : share.rounded(2);
    }

    /// Since April 1995 the VAT of a received invoice may wait for its payment: in mode 2 for the whole of
    /// it, in mode 3 for as much as covers the VAT.
    bool claims_vat() const {
        // With a price of 120 that includes VAT of 20, mode 3 is due once 20 is paid in all, while
        // mode 2 waits for the full 120.
        const bool is_due = settles() ? payment_.dphf >= 2 : payment_.dphf == 3 && invoice_vat() <= paid_;
        return payment_.vstup == "DOD" && is_due && paid_ > 0 &&
               runtime_.session()["dod_fakt"].date("dat_zarad") >= Date(1995, 4, 1);
    }

    void warn_of_difference() const {
        const auto shown = [this](const Decimal& amount) {
            return expr::transform(amount, "99999999.99", runtime_.formats);
        };
        runtime_.dialogs.message(
            fmt::format("Faktúra č. {} nebude správne uhradená !\n"
                        "Cena faktúry     :{}\n"
                        "Doteraz uhradené :{}\n"
                        "Celkom uhradené  :{}",
                        text::trim(payment_.p_cis_fak), shown(total_), shown(paid_before_), shown(paid_)),
            host::box::warning, " Upozornenie ");
    }

    /// In local tables the invoice and its payment row are stored together or not at all.
    void store() {
        // The payment table is opened before the transaction begins. A null pointer stands for
        // `ciprfa`, when the book alone is updated.
        db::Cursor* payments =
            payment_.ciprfa ? nullptr : &open_unless_open(runtime_, is_issued() ? "uhradyof" : "uhradydf");
        db::Transaction transaction(runtime_.session());
        write(book_, [this] {
            book_.set(
                {{"dat_uhrady", payment_.p_datum}, {paid_column_, paid_}, {"u_doklad", payment_.p_doklad}});
        });
        if (payments != nullptr) write(*payments, [&] { payments->append(payment_row()); });
        transaction.commit();
    }

    static void write(db::Cursor& table, const std::function<void()>& change) {
        change();
        // Until `dismiss`, an exception reverts the row, so that a refused change does not linger
        // in the buffer for a later commit.
        Finally take_back([&] { table.revert_row(); });
        store_row(table);
        take_back.dismiss();
    }

    db::Values payment_row() const {
        return {{"datum", payment_.p_datum},
                {"doklad", payment_.p_doklad},
                {"uhrada", payment_.hodn},
                {"faktura", payment_.p_cis_fak},
                {"odberatel", payment_.p_odber}};
    }

    runtime::Runtime& runtime_;
    db::Cursor& book_;
    Payment& payment_;
    // Members are initialised in this order, not in that of the constructor's list: the column
    // name must come before the sum read through it, and both sums before `paid_`.
    const std::string paid_column_;
    const Decimal total_;
    const Decimal paid_before_;
    const Decimal paid_;
};

void tell_of_unknown_invoice(runtime::Runtime& runtime, Payment& payment) {
    // The ledger is offered just for a check in books whose `druc` starts with P. Otherwise
    // `v_fak` keeps the caller's value, and its default `cancelled` makes the check fail.
    if (!payment.hladaj || !runtime.variables.text("druc").starts_with('P')) {
        if (payment.beep) payment.beep();
        return runtime.dialogs.notice("Zadané číslo faktúry v knihe faktúr neexistuje");
    }
    const std::string fact = "Číslo faktúry v knihe faktúr neexistuje !";
    const std::string question = "Zapísať ho do saldokonta ?";
    const bool wanted = payment.alert ? payment.alert(fact, question)
                                      : runtime.dialogs.confirm(fact + '\n' + question,
                                                                host::box::question + host::box::yes_no, {});
    payment.v_fak = wanted ? InvoiceState::to_ledger : InvoiceState::cancelled;
}

}  // namespace

bool data::kontrolauhrady(Payment& payment) {
    db::Cursor& book = open_unless_open(runtime_, xknihafa);
    db::Where invoice = db::where(
        [number = text::trim(pfaktura)](const db::Row& row) { return row.trimmed("faktura") == number; });
    if (!text::is_blank(cpartner)) invoice = std::move(invoice) && db::where("partner", cpartner);

    // The search runs first, so the book stands on the invoice whenever it has one. A caller that
    // set `known` beforehand gets past a missing row without a question.
    if (book.find(invoice) || payment.v_fak == InvoiceState::known) {
        payment.v_fak = InvoiceState::known;
        PaymentOfInvoice paying(runtime_, book, payment);
        payment.hladaj ? paying.check() : paying.record();
    } else {
        tell_of_unknown_invoice(runtime_, payment);
    }

    // The result tells something about checks alone; recording returns true whatever was found.
    if (!payment.hladaj) return true;
    if (payment.v_fak == InvoiceState::cancelled) return false;
    if (payment.refresh) payment.refresh();
    return true;
}

}  // namespace virmo::accounting
