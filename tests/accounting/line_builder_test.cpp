/*
 * Checks the journal lines that vytvordennik makes from one document. Document gathers what the
 * engine reads, namely the posting, the VAT and invoice cursors, the active form's properties and
 * the variables; build runs the engine and prints the lines as text. A table of cases varies a
 * default document and compares that text, and further tests look at names and foreign amounts, at
 * state left between builds, and at the balance of random documents. Settings live in variables
 * shared by the documents of a test, so the table test resets them before each case.
 */
#include <random>

#include "books_fixture.h"

namespace virmo::accounting {
namespace {

using namespace testing;

/// A document as its form holds it: an invoice over 120.00 unless a case says otherwise.
struct Document {
    Document(test::AppWorkstation& pc, Side side)
        : variables(pc.variables), engine(pc.runtime), active(pc.runtime, "f") {
        const bool issued = side == Side::issued;
        // The default is 120 including 20 of VAT at the second rate, posted as 311 against 602
        // when issued and 518 against 321 when received.
        posting = {.vstup = side,
                   .pcenacel = 120,
                   .pucet = issued ? "311" : "518",
                   .psuvucet = issued ? "602" : "321"};
        engine.dph1 = 5, engine.dph2 = 20;
        engine.cucetdph1 = "3431", engine.cucetdph2 = "3432";
        engine.form = {.ckatdph = "", .crgendphvy = "01", .txtdatumzdpln = pc.clock.today()};
        active.activate();
        engine.vytvorxden();
        engine.vytvorxdph();
        lines = &pc.session[engine.xdennik];
        vat = &pc.session[engine.xdph];
        vat->append({{issued ? "vdan23t" : "pdan23t", 20}});
        // Has columns but no row: retentions come in only when a test appends one.
        invoice = &pc.session.create_cursor(engine.xfakt = "faktura", pc.open("podbfakt").schema().fields());
    }

    /// Each as "311/602 D120.00": account, counter account, debit (D) and credit (C).
    std::string build() {
        engine.vytvordennik(posting);
        Lines shown;
        for (const db::Row& line : lines->collect()) {
            shown.push_back(line.trimmed("ucet") + "/" + line.trimmed("suv_ucet"));
            for (const auto& [mark, field] : {std::pair{" D", "ma_dat"}, {" C", "dal"}}) {
                // Zero sides are left out, so a line without amounts shows just its accounts, such
                // as 518/321. Negative amounts stay on their side, as in C-2.
                if (line.number(field) != 0)
                    shown.back() += mark + line.number(field).normalized().to_string();
            }
        }
        return text::join(shown, ", ");
    }

    expr::Variables& variables;
    data engine;
    runtime::Form active;
    Posting posting;
    db::Cursor *lines, *vat, *invoice;
};

class LineBuilder : public Books {
protected:
    LineBuilder() { reset_settings(); }

    /// Every VAT and retention account is named after its setting, so that a line shows which one it took.
    void reset_settings() {
        pc.oapp.deklarpublic("ucetini");
        pc.variables.set("ldph", true);
        for (const char* name : {"zofud", "zofuk", "zdfud", "zdfuk"})
            pc.variables.set(fmt::format("u_{}", name), name);
        for (const char* family :
             {"dezp", "dedp", "dezd", "dedd", "dezt", "dedt", "dnn", "dnv", "dndn", "dndv", "doo"}) {
            for (const int rate : {1, 2}) {
                pc.variables.set(fmt::format("u_{}{}", family, rate), fmt::format("{}{}", family, rate));
            }
        }
    }
};

const Date today(2025, 3, 12);
constexpr Side issued = Side::issued, received = Side::received;

// The due dates lie on either side of a limit: 366 days goes to the account ending in ud, 365 to
// the one ending in uk, and the negative amount makes no line. Issued, 120 splits into 106 + 10 +
// 4; received without u_zdfuk, the 4 stays in the partner line, 110 + 10.
void retain(Document& d) {
    d.invoice->append({{"zadrzne1", 10},
                       {"dat_splz1", today.plus_days(366)},
                       {"zadrzne2", -3},
                       {"zadrzne3", 4},
                       {"dat_splz3", today.plus_days(365)}});
}
// On the received side this VAT is not part of the price: both main lines stay at 120, and 6 and
// 20 are each booked as a debit and a credit.
void from_eu(Document& d) {
    d.vat->set({{"urc", "E"}, {"pdan5t", 6}});
}
// Only the 2 in pdan23t is ordinary VAT, so the cost is 120 - 2 = 118 and the 18 is booked both
// ways. In mode DH that pair carries 2 + 18 = 20.
void reverse_charge(Document& d) {
    d.vat->set({{"urc", "T"}, {"pdan23t", 2}, {"pdan23d", 18}});
}
// With no price the two main lines are empty and dropped, leaving just the VAT pairs. They appear
// in the case that sets nuluj_0 to false.
void transfer(Document& d) {
    d.active.add_property("lprevoddph", true);
    d.posting.pcenacel = 0, d.posting.dphdf = 2;
}

// Each arrange gets a fresh Document, so a case states only what differs from the default.
// Exchange and cent differences come either from a property of the active form or from the
// engine's own field, and both must work. For an issued exchange difference of 2, 602 takes 120 -
// 20 + 2 = 102, 311 gets a credit of -2, and a further pair books the 2 on 563 and 311.
const struct {
    const char* name;
    Side side;
    void (*arrange)(Document&);
    const char* lines;
} cases[] = {
    {"issued", issued, [](Document&) {}, "311/602 D120, 602/311 C100, 3432/311 C20"},
    {"received at both rates", received, [](Document& d) { d.vat->set("pdan5t", 1.05_d); },
     "518/321 D98.95, 321/518 C120, 3431/321 D1.05, 3432/321 D20"},

    // Where the VAT comes from.
    {"no record, empty category", issued, [](Document& d) { d.vat->clear(), d.posting.p_dan23 = 7; },
     "311/602 D120, 602/311 C120"},
    {"no record, form without a category", issued,
     [](Document& d) { d.vat->clear(), d.posting.p_dan23 = 7, d.engine.form.ckatdph.reset(); },
     "311/602 D120, 602/311 C113, 3432/311 C7"},
    {"category", issued, [](Document& d) { d.engine.form.ckatdph = "A", d.posting.p_dan23 = 7; },
     "311/602 D120, 602/311 C113, 3432/311 C7"},
    {"special scheme", issued, [](Document& d) { d.engine.form.ctypdph = "S", d.posting.p_dan5 = 7; },
     "311/602 D120, 602/311 C113, 3431/311 C7"},
    {"no VAT payer", issued, [](Document& d) { d.variables.set("ldph", false); },
     "311/602 D120, 602/311 C120"},
    {"replacements", received, [](Document& d) { d.posting.p_dan5pr = 3, d.posting.p_dan23pr = 0; },
     "518/321 D117, 321/518 C120, 3431/321 D3"},
    {"H takes only domestic VAT", received,
     [](Document& d) {
         // Neither pdan23d nor the replacement counts here, only the 20 in pdan23t. Otherwise a
         // replacement wins even when it is 0: in the case above the 20 vanishes and 120 - 3 = 117
         // remains.
         d.vat->set({{"urc", "H"}, {"pdan23d", 9}}), d.posting.p_dan23pr = 1;
     },
     "518/321 D100, 321/518 C120, 3432/321 D20"},

    {"issued retentions", issued, retain,
     "311/602 D106, zofud/602 D10, zofuk/602 D4, 602/311 C100, 3432/311 C20"},
    {"received retentions, one without an account", received,
     [](Document& d) { retain(d), d.variables.set("u_zdfuk", " "); },
     "518/321 D100, 321/518 C110, zdfud/518 C10, 3432/321 D20"},

    {"issued exchange loss", issued, [](Document& d) { d.active.add_property("nkurzrozdiel", 2); },
     "311/602 D120 C-2, 602/311 C102, 563/311 D2, 311/563 C2, 3432/311 C20"},
    {"received exchange gain", received, [](Document& d) { d.active.add_property("nkurzrozdiel", 2); },
     "518/321 D102, 321/518 D-2 C120, 663/321 C2, 321/663 D2, 3432/321 D20"},
    {"exchange gain without a partner line", issued,
     [](Document& d) { d.engine.nkurzrozdiel = -2, d.posting.pucet = "211"; },
     "211/602 D120, 602/211 C98, 663/211 C2, 3432/211 C20"},
    {"exchange differences off", issued,
     [](Document& d) { d.engine.nkurzrozdiel = 2, d.variables.set("u_kurzro", false); },
     "311/602 D120, 602/311 C100, 3432/311 C20"},

    {"issued cents", issued, [](Document& d) { d.active.add_property("ncentvyr", 0.02_d); },
     "311/602 D120 C0.02, 602/311 C100, 548/311 D0.02, 3432/311 C20"},
    {"received cents", received, [](Document& d) { d.active.add_property("ncentvyr", 0.02_d); },
     "518/321 D100, 321/518 D0.02 C120, 648/321 C0.02, 3432/321 D20"},
    {"cents without their account", received,
     [](Document& d) { d.engine.ncentvyr = 0.02_d, d.variables.set("u_cvhon", ""); },
     "518/321 D100, 321/518 C120, 3432/321 D20"},

    {"import", received,
     [](Document& d) {
         // The second rate uses the import account in cucetdphd2; the first has none set here and
         // falls back to 3431. Both amounts come off the price: 120 - 5 - 20 = 95.
         d.vat->set({{"urc", "D"}, {"pdan5d", 5}}), d.engine.cucetdphd2 = "3439";
     },
     "518/321 D95, 321/518 C120, 3431/321 D5, 3439/321 D20"},
    {"import before the EU", received,
     [](Document& d) {
         // The date is the day before Slovakia joined the EU, so E is handled like an import: 20 +
         // 5 = 25 goes to 3439, with no self-assessed pairs.
         d.vat->set({{"urc", "E"}, {"pdan23d", 5}});
         d.engine.cucetdphd2 = "3439", d.engine.form.txtdatumzdpln = Date(2004, 4, 30);
     },
     "518/321 D95, 321/518 C120, 3439/321 D25"},

    {"EU", received, from_eu,
     "518/321 D120, 321/518 C120, dezp1/dedp1 D6, dedp1/dezp1 C6, dezp2/dedp2 D20, dedp2/dezp2 C20"},
    {"EU, register 04, issued", issued, [](Document& d) { from_eu(d), d.engine.form.crgendphvy = "04"; },
     "311/602 D120, 602/311 C120, dezd2/dedd2 C20, dedd2/dezd2 D20"},
    {"reverse charge", received, reverse_charge,
     "518/321 D118, 321/518 C120, 3432/dedt2 D2, dezt2/dedt2 D18, dedt2/dezt2 C18"},
    {"reverse charge in mode DH", received,
     [](Document& d) { reverse_charge(d), d.active.add_property("ccouhradit", "DHx"); },
     "518/321 D118, 321/518 C120, 3432/dedt2 D2, dezt2/dedt2 D20, dedt2/dezt2 C20"},
    {"self-assessed VAT off keeps zero lines", received,
     [](Document& d) { from_eu(d), d.variables.set("u_dpreu", false), d.posting.pcenacel = 0; },
     "518/321, 321/518"},

    {"transfer", received, [](Document& d) { transfer(d), d.vat->set("pdan5d", 5); },
     "dnv1/dnn1 D5, dnn1/dnv1 C5, dnv2/dnn2 D20, dnn2/dnv2 C20"},
    {"transfer of an import", received, [](Document& d) { transfer(d), d.vat->set("urc", "D"); },
     "dndv2/dndn2 D20, dndn2/dndv2 C20"},
    {"transfer as a correction", received, [](Document& d) { transfer(d), d.engine.ldphdfopr = true; },
     "doo2/548 D20, 548/doo2 C20"},
    {"transfer within one account", received,
     [](Document& d) { transfer(d), d.variables.set("u_dnv2", "dnn2"); }, ""},
    {"transfer of claimed VAT, zero lines kept", received,
     [](Document& d) { transfer(d), d.posting.dphdf = 1, d.engine.nuluj_0 = false; }, "518/321, 321/518"},

    {"issued VAT only", issued, [](Document& d) { d.engine.llendph = true, d.vat->set("vdan5t", 5); },
     "311/343 D25, 3431/311 C5, 3432/311 C20"},
    {"received VAT only", received, [](Document& d) { d.engine.llendph = true; },
     "321/343 C20, 3432/321 D20"},
    {"reverse charge, VAT only", received,
     [](Document& d) { reverse_charge(d), d.vat->set("pdan23t", 0), d.engine.llendph = true; },
     "dezt2/dedt2 D18, dedt2/dezt2 C18"},
};

TEST_F(LineBuilder, GivesEachKindOfDocumentItsLines) {
    for (const auto& each : cases) {
        // Cases change variables that outlive their Document, such as ldph or u_zdfuk; without
        // this the next case would inherit them.
        reset_settings();
        Document document(pc, each.side);
        each.arrange(document);
        EXPECT_EQ(document.build(), each.lines) << each.name;
    }
}

TEST_F(LineBuilder, LinesCarryTextsCurrencyAndForeignAmounts) {
    // u_cjdefa sends pnazovcj1 to nazov_en, and cjazyk2, though given in lower case, sends
    // pnazovcj2 to nazov_de.
    pc.variables.set("u_cjazyk", true), pc.variables.set("u_jazyky", "EN,DE"),
        pc.variables.set("u_cjdefa", "EN");
    Document d(pc, issued);
    d.engine.cjazyk2 = "de", d.engine.cstredisko = "10", d.engine.czakazka = "Z1", d.engine.ncentvyr = 0.01_d;
    d.posting.pnazov = "Práca", d.posting.pnazovcj1 = "Work", d.posting.pnazovcj2 = "Arbeit";
    // The foreign VAT comes off the foreign price on the credit line: 240 - 10 - 40 = 190.
    d.posting.pmena = "USD", d.posting.pdevcena = 240, d.posting.p_dan5dev = 10, d.posting.p_dan23dev = 40;
    d.vat->set("vdan5t", 5);
    d.invoice->append({{"zadrzne1", 10}});
    d.build();

    EXPECT_THAT(
        test::lines_of(*d.lines, "nazov, nazov_en, nazov_de, mena, dev_md, dev_d, stredisko, zakazka"),
        ElementsAre("Práca|Work|Arbeit|USD|240.00|0.00|10|Z1", "Zádržné|||USD|0.00|0.00|10|Z1",
                    "Práca|Work|Arbeit|USD|0.00|190.00|10|Z1", "Centové vyrovnanie||||0.00|0.00|10|Z1",
                    "Daň z pridanej hodnoty -  5%||||0.00|10.00|10|Z1",
                    "Daň z pridanej hodnoty - 20%||||0.00|40.00|10|Z1"));
    EXPECT_EQ(d.lines->record(), 1);
}

TEST_F(LineBuilder, TransfersNameTheirRate) {
    Document d(pc, received);
    transfer(d);
    d.vat->set("pdan5t", 5);
    const db::Where debits = db::where("dal", 0);
    d.build();
    EXPECT_THAT(
        test::lines_of(*d.lines, "nazov", debits),
        ElementsAre("Prevod DPH  5% z neupl. do uplatnenej", "Prevod DPH 20% z neupl. do uplatnenej"));
    d.engine.ldphdfopr = true;
    d.build();
    EXPECT_THAT(
        test::lines_of(*d.lines, "nazov", debits),
        ElementsAre("Oprava opravy odpočítanej dane § 53b  5%", "Oprava opravy odpočítanej dane §53b 20%"));
}

TEST_F(LineBuilder, ReverseChargeIsReportedAndLeavesNothingToTheNextDocument) {
    Document d(pc, received);
    reverse_charge(d);
    d.active.add_property("ccouhradit", "DH");
    d.build();
    EXPECT_TRUE(d.engine.ldphtp);
    EXPECT_EQ(d.engine.ndphdf23, 20);

    // The self-assessed document cannot be built without this field; the failure leaves five lines
    // in the cursor, as many as the build before it made. The ordinary document below passes
    // without the field.
    d.engine.form.crgendphvy.reset();
    EXPECT_FAILS(d.build(), Errc::unknown_name, "crgendphvy");
    EXPECT_EQ(d.lines->count(), 5);

    // Without urc the 2 and the 18 count as plain VAT, 20 in all, and ldphtp must not stay set
    // from the earlier build.
    d.vat->set("urc", "");
    EXPECT_EQ(d.build(), "518/321 D100, 321/518 C120, 3432/321 D20");
    EXPECT_FALSE(d.engine.ldphtp);
}

TEST_F(LineBuilder, OrdinaryDocumentsBalanceToTheCent) {
    // The fixed seed and plain modulo give the same documents on each run and platform, since the
    // standard fixes the output of mt19937.
    std::mt19937 random(20250312);
    // Gives zero for about a third of the calls, otherwise cents from -most / 4 to just below
    // most: for 1 that is -0.25 to 0.99.
    const auto amount = [&](int most) {
        return random() % 3 == 0 ? Decimal()
                                 : Decimal::scaled(static_cast<int>(random() % (most * 125)) - most * 25, 2);
    };
    for (const Side side : {issued, received}) {
        Document d(pc, side);
        d.invoice->append();
        for (int document = 0; document < 1000; ++document) {
            d.posting.pcenacel = amount(1'000'000);
            d.engine.nkurzrozdiel = amount(50), d.engine.ncentvyr = amount(1);
            for (const char* field : {"vdan5t", "vdan23t", "pdan5t", "pdan23t", "pdan23d"})
                d.vat->set(field, amount(9'000));
            for (const char* field : {"zadrzne1", "zadrzne2", "zadrzne3"}) d.invoice->set(field, amount(500));

            const std::string lines = d.build();
            ASSERT_EQ(d.engine.summadat(), d.engine.sumdal()) << lines;
        }
    }
}

TEST_F(LineBuilder, ExchangeDifferenceIsTakenOnlyFromAFirstPaymentInFull) {
    data engine(pc.runtime);
    // Foreign price and payment are equal, so the invoice counts as paid in full: 100 - 97 = 3
    // when received, and the opposite sign when issued.
    engine.ncenafak = 100, engine.celplatba = 97, engine.ncenadev = engine.celplatbadev = 110;
    engine.kurzrozdiel(received);
    EXPECT_EQ(engine.nkurzrozdiel, 3);
    engine.kurzrozdiel(issued);
    EXPECT_EQ(engine.nkurzrozdiel, -3);

    // Neither a later payment nor 109 paid out of 110 may touch the value: it stays at -3 rather
    // than becoming 3 or 0.
    engine.nuhradask = 1;
    engine.kurzrozdiel(received);
    engine.nuhradask = 0, engine.celplatbadev = 109;
    engine.kurzrozdiel(received);
    EXPECT_EQ(engine.nkurzrozdiel, -3);
}

}  // namespace
}  // namespace virmo::accounting
