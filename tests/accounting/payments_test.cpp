/*
 * Matches payments to invoices, works out their VAT and stores them. The fixture writes a book,
 * closes it and sets the engine's search fields; kontrolauhrady then takes a Payment that carries
 * the input in and the findings out. With the default hladaj the books stay as they are, while
 * false makes the same call store the amount in the invoice and add a row to the payments. The
 * variable druc set to "J" selects the rules of single-entry books, and the cases that leave it
 * alone run under those of double entry.
 */
#include "accounting/data.h"
#include "books_fixture.h"

namespace virmo::accounting {
namespace {

using namespace testing;

class Payments : public Books {
protected:
    /// Invoice F1 of partner A becomes the one to pay. Another partner has one of the same number.
    void invoice(const std::string& book, int total, int vat, int paid) {
        db::Cursor& rows = pc.open(book);
        // Cases call this in a loop, so the rows of the previous round have to go first.
        rows.erase_all();
        // This row comes first and would be hit by a search that compared the number alone, or
        // took "A" as the beginning of a partner code.
        rows.append({{"primkey", ++keys}, {"faktura", "F1"}, {"partner", "AB"}});
        // The number is stored with a leading blank but searched for as "F1", so the match must
        // not depend on the blank.
        rows.append({{"primkey", ++keys},
                     {"faktura", " F1"},
                     {"partner", "A"},
                     {"odberatel", "A"},
                     {"doklad", "D1"},
                     {"stredisko", "S1"},
                     {"cena", total},
                     {"dan23", vat},
                     {book == "podbfakt" ? "ucet_pr" : "ucet_vyd", paid}});
        pc.session.close(book);
        engine.xknihafa = book;
        engine.pfaktura = "F1";
        engine.cpartner = "A";
    }

    data engine{pc.runtime};
    int keys = 0;
};

TEST_F(Payments, CheckTellsWhetherTheInvoiceIsSettledAndWritesNothing) {
    invoice("podbfakt", 100, 0, 60);
    Payment payment{.hodn = 40, .p_cis_fak = "F1", .p_stredisk = "OWN"};

    EXPECT_TRUE(engine.kontrolauhrady(payment));
    EXPECT_THAT(pc.dialogs.notices, ElementsAre("Faktúra bude presne uhradená"));
    // Empty fields of the payment are filled from the invoice, but a stredisko given by the caller
    // stays: "OWN" is not replaced by "S1".
    EXPECT_THAT((Lines{payment.p_odber, payment.f_doklad, payment.p_stredisk}),
                ElementsAre("A", "D1", "OWN"));

    // 60 + 30 = 90 falls short of 100. The user is told, yet the result is still true: a
    // difference does not stop the payment.
    payment.hodn = 30;
    EXPECT_TRUE(engine.kontrolauhrady(payment));
    EXPECT_THAT(
        text::lines(pc.dialogs.texts().at(0)),
        ElementsAre("Faktúra č. F1 nebude správne uhradená !", MatchesRegex("Cena faktúry     :     100.00"),
                    MatchesRegex("Doteraz uhradené :      60.00"),
                    MatchesRegex("Celkom uhradené  :      90.00")));
    EXPECT_THAT(stored("podbfakt", "ucet_pr"), ElementsAre("0.00", "60.00"));
}

TEST_F(Payments, VatShareInSingleEntryBooks) {
    pc.variables.set("druc", "J");
    // The share is the VAT due on all paid so far less the VAT due before, so rounding never adds
    // up to a wrong total. For 30 with VAT of 10, three payments of 10 give 3.33, then 6.67 - 3.33
    // = 3.34, then 10 - 6.67 = 3.33. A total of zero gives 0 instead of a division by it.
    const struct {
        int total, vat, paid, payment;
        Decimal share;
    } cases[] = {
        {120, 20, 0, 120, 20},    {120, 20, 60, 60, 10}, {30, 10, 0, 10, 3.33_d}, {30, 10, 10, 10, 3.34_d},
        {30, 10, 20, 10, 3.33_d}, {0, 5, 0, 10, 0},      {0, 0, 10, -10, 0},
    };
    for (const auto& each : cases) {
        invoice("podbfakt", each.total, each.vat, each.paid);
        Payment payment{.hodn = each.payment, .pdan = true};
        engine.kontrolauhrady(payment);
        EXPECT_EQ(payment.f_dan, each.share) << each.total << " with " << each.paid << " paid";
    }
}

TEST_F(Payments, VatOfAReceivedInvoiceIsPostedWhenItsModeAllows) {
    invoice("pdodfakt", 120, 20, 0);
    db::Cursor& paid_invoice = pc.session.create_cursor("dod_fakt", db::parse_fields("dat_zarad D"));
    const Date first_day(1995, 4, 1);
    // The invoice is 120 with VAT of 20. Mode 2 posts when the whole 120 is paid, mode 3 as soon
    // as the payment reaches the 20, and mode 1 not even for 120. An entry date before 1 April
    // 1995 rules posting out.
    const std::tuple<int, int, Date, bool> cases[] = {
        {2, 120, first_day, true}, {1, 120, first_day, false}, {2, 120, first_day.plus_days(-1), false},
        {2, 20, first_day, false}, {3, 20, first_day, true},   {3, 19, first_day, false},
    };
    for (const auto& [mode, amount, entered, expected] : cases) {
        // The appended row becomes the current one, and its dat_zarad is the date that the check
        // reads.
        paid_invoice.append({{"dat_zarad", entered}});
        bool posted = false;
        Payment payment{.vstup = "DOD", .hodn = amount, .pdan = true, .dphf = mode};
        payment.pr_dph = [&](bool, std::string_view) { posted = true; };
        engine.kontrolauhrady(payment);
        EXPECT_EQ(posted, expected) << "mode " << mode << ", " << amount;
    }
}

TEST_F(Payments, RecordStoresTheInvoiceAndItsPaymentTogether) {
    invoice("pdodfakt", 100, 0, 60);
    Payment payment{.hladaj = false,
                    .vstup = "DOD",
                    .hodn = 15,
                    .p_datum = Date(2025, 3, 1),
                    .p_doklad = "VU7",
                    .p_cis_fak = "F1",
                    .p_odber = "A"};
    engine.kontrolauhrady(payment);

    test::AppWorkstation colleague = installation.at_company();
    // The lock makes the second payment fail at its row in uhradydf. The book must then still show
    // 60 + 15 = 75, not 90, so the invoice is not changed without its payment.
    ASSERT_TRUE(colleague.open("uhradydf").lock_table());
    EXPECT_THROW(engine.kontrolauhrady(payment), Error);
    colleague.session.close_all();

    // An invoice that the caller vouches for needs no row in the book.
    engine.pfaktura = payment.p_cis_fak = "F";
    engine.kontrolauhrady(payment);

    pc.session.close_all();
    EXPECT_THAT(stored("pdodfakt", "ucet_vyd, dat_uhrady, u_doklad"),
                ElementsAre("0.00||", "75.00|2025-03-01|VU7"));
    EXPECT_THAT(stored("uhradydf", "datum, doklad, uhrada, faktura, odberatel"),
                ElementsAre("2025-03-01|VU7|15.00|F1|A", "2025-03-01|VU7|15.00|F|A"));
}

TEST_F(Payments, UnknownInvoiceMayGoToTheLedgerOfDoubleEntryBooks) {
    invoice("podbfakt", 100, 0, 0);
    // "F" is the beginning of "F1" and must not find it. The user's answer then decides between
    // refusing the payment and sending it to the ledger.
    engine.pfaktura = "F";
    pc.dialogs.answers = {host::Button::no, host::Button::yes};
    Payment payment;

    EXPECT_FALSE(engine.kontrolauhrady(payment));
    EXPECT_TRUE(engine.kontrolauhrady(payment));
    EXPECT_EQ(payment.v_fak, InvoiceState::to_ledger);

    // Single-entry books offer no such choice: the call fails with a notice and asks nothing.
    pc.variables.set("druc", "J");
    payment = {};
    EXPECT_FALSE(engine.kontrolauhrady(payment));
    EXPECT_THAT(pc.dialogs.notices, ElementsAre("Zadané číslo faktúry v knihe faktúr neexistuje"));
}

}  // namespace
}  // namespace virmo::accounting
