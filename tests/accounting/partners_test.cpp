// What partners owe. Each case runs on local tables and on the server, with the same data and results.

#include "accounting/data.h"
#include "books_fixture.h"

namespace virmo::accounting {
namespace {

using namespace testing;

// A is the invoicing place of B and C, while D'x stands alone and has a quote in its code, which a
// query must carry as data. The 777 in dlh is a marker: it shows later whether a balance was
// written over it.
class Partners : public Books {
protected:
    explicit Partners(Home home = Home::local) : Books(home) {
        for (const auto& [code, place] : {std::pair("A", ""), {"B", "A"}, {"C", "A"}, {"D'x", ""}})
            add("partner", {{"partner", code}, {"famiesto", place}, {"dlh", 777}});
    }

    // The table is closed again after the append, so the engine opens it itself, under whatever
    // conditions a case has set up by then.
    void add(const std::string& table, const db::Values& row) {
        pc.open(table).append(row);
        pc.session.close(table);
    }

    /// Due so many days from today.
    void invoice(const std::string& book, const char* partner, int total, int paid, int due,
                 Date cancelled = {}) {
        // The amount paid goes to ucet_pr in podbfakt and to ucet_vyd in the other book. The
        // counter is shared by all tables, so no key comes twice within a test.
        add(book, {{"primkey", ++keys},
                   {"partner", partner},
                   {"cena", total},
                   {book == "podbfakt" ? "ucet_pr" : "ucet_vyd", paid},
                   {"dat_splat", pc.clock.today().plus_days(due)},
                   {"storno", cancelled}});
    }

    // The due dates lie on both sides of the limits: a receivable is overdue at four days past due
    // but not at three, while a payable counts from the due day itself. A storno of 1 January 1900
    // means no cancellation, so the 1000 counts, whereas the 50000 and the 9000 must not.
    void add_invoices() {
        invoice("podbfakt", "A", 100, 40, -4);
        invoice("podbfakt", "A", 1000, 0, -3, Date(1900, 1, 1));
        invoice("podbfakt", "A", 50000, 0, -9, Date(2025, 1, 1));
        invoice("podbfakt", "D'x", 7, 0, 5);
        invoice("pdodfakt", "A", 30, 0, 0);
        invoice("pdodfakt", "A", 5, 1, 1);
        invoice("pdodfakt", "A", 9000, 0, -9, Date(2025, 1, 1));
        invoice("pdodfakt", "B", 12, 0, -1);
    }

    void stock(const char* partner, const char* direction, int amount, const db::Values& others = {}) {
        db::Values row{{"id_dl", std::to_string(++keys)},
                       {"partner", partner},
                       {"pr_vyd", direction},
                       {"druh_poh", "01"},
                       {"nak_cena", amount},
                       {"pr_cenadph", amount}};
        for (const auto& [name, value] : others) row.set(name, value);
        add("skl_dokl", row);
    }

    data engine{pc.runtime};
    int keys = 0;
};

class AnyPartners : public Partners, public WithParamInterface<Home> {
protected:
    AnyPartners() : Partners(GetParam()) {}
};
ON_BOTH_HOMES(AnyPartners);

class ServerPartners : public Partners {
protected:
    ServerPartners() : Partners(Home::server) {}
};

TEST_P(AnyPartners, BalanceOfOnePartner) {
    add_invoices();
    // A has 60 and 1000 to receive and 30 and 4 to pay. The first row is 60 + 1000 - 30 = 1030.
    // only_issued drops the payables, lof_splat drops the 1000 that is not yet overdue, and
    // ldf_splat drops the 4 due tomorrow; without it the balance is 1026.
    const struct {
        const char* partner;
        bool only_issued, lof_splat, ldf_splat;
        int balance, overdue;
    } cases[] = {
        {"A", false, false, true, 1030, 30}, {"A", true, false, true, 1060, 60},
        {"A", false, true, true, 30, 30},    {"A", false, false, false, 1026, 26},
        {"C", false, false, true, 0, 0},     {"D'x", false, false, true, 7, 0},
    };
    for (const auto& each : cases) {
        engine.lof_splat = each.lof_splat;
        engine.ldf_splat = each.ldf_splat;
        EXPECT_EQ(engine.vypsaldo(each.partner, each.only_issued), each.balance);
        EXPECT_EQ(engine.npohlpospl, each.overdue) << each.balance;
    }
    EXPECT_THAT(test::lines_of(pc.session["_odbfa"], "partner, datum, cena, storno"),
                ElementsAre("D'x||7.00|"));

    // The second call has to read the book again: 7 + 3 = 10, not the 7 still held in _odbfa.
    invoice("podbfakt", "D'x", 3, 0, 5);
    EXPECT_EQ(engine.vypsaldo("D'x"), 10);
    EXPECT_THAT(errors, IsEmpty());
}

TEST_P(AnyPartners, BalancesOfAllAreWrittenToThePartners) {
    add_invoices();
    // Without a partner the call returns 0 for success and puts the balances into dlh. C has no
    // invoices, so its 777 must become 0 rather than stay.
    EXPECT_EQ(engine.vypsaldo(), 0);
    EXPECT_THAT(stored("partner", "partner, dlh"),
                ElementsAre("A|1030.00", "B|-12.00", "C|0.00", "D'x|7.00"));
}

TEST_P(AnyPartners, UninvoicedValuesCoverTheInvoicingPlace) {
    // The amounts 1, 10, 100 and 1000 make the digits of a sum tell whose rows are in it: 111 is A
    // with B and C. A row of 50000 that slipped in, invoiced or with another druh_poh, would stand
    // out at once.
    for (int amount = 1; const char* partner : {"A", "B", "C", "D'x"}) {
        stock(partner, "V", amount);
        stock(partner, "V", 50000, {{"faktura", "F1"}});
        stock(partner, "V", 50000, {{"druh_poh", "02"}});
        stock(partner, "P", amount);
        stock(partner, "P", 50000, {{"faktura", "F1"}, {"inykluc", "K1"}});
        for (const bool realised : {false, true}) {
            add("o_dokl", {{"id_obj", std::to_string(++keys)},
                           {"pr_vyd", "P"},
                           {"partner", partner},
                           {"cenacel", amount},
                           {"real_ok", realised}});
        }
        amount *= 10;
    }
    pc.variables.set("dph2", 23);
    pc.open("doklady");

    // B asked for at place A gives the whole group, and B with no place gives its own 10. A heads
    // a group, so naming D'x as its place still gives 111 and not 1000.
    const std::tuple<const char*, const char*, int> cases[] = {
        {"A", "", 111}, {"A", "D'x", 111}, {"B", "A", 111}, {"B", "", 10}, {"D'x", "", 1000}, {"", "", 0}};
    for (const auto& [partner, place, value] : cases) {
        SCOPED_TRACE(std::string(partner) + " at " + place);
        EXPECT_EQ(engine.vypnfdod(partner, place), value);
        // The receipts are raised by the per cent in dph2: 111 becomes 136.53.
        EXPECT_EQ(engine.vypnfpri(partner, place), value * 1.23_d);
        EXPECT_EQ(engine.vypnrobj(partner, place), value);
    }
    EXPECT_EQ(pc.session.current_alias(), "doklady");

    // An archived receipt counts only for the head of a group.
    stock("B", "P", 2000, {{"archiv", "2412"}});
    // With a rate of zero the sums stay readable: 1 + 10 + 100 + 2000 = 2111 for A.
    pc.variables.set("dph2", 0);
    EXPECT_EQ(engine.vypnfpri("A"), 2111);
    EXPECT_EQ(engine.vypnfpri("B", "A"), 111);
    EXPECT_EQ(engine.vypnfpri("B"), 10);
}

TEST_F(Partners, TableHeldElsewhereIsNoValueOfZero) {
    add_invoices();
    test::AppWorkstation colleague = installation.at_company();
    colleague.session.open("skl_dokl", db::Sharing::exclusive);
    colleague.session.open("pdodfakt", db::Sharing::exclusive);

    EXPECT_EQ(engine.vypnfdod("A"), std::nullopt);
    EXPECT_EQ(engine.vypsaldo(), std::nullopt);
    EXPECT_THAT(errors, SizeIs(2));

    colleague.session.open("podbfakt", db::Sharing::exclusive);
    // With both books held the call returns 0, yet the sum of 4 * 777 = 3108 proves that no
    // balance was written.
    EXPECT_EQ(engine.vypsaldo(), 0);
    EXPECT_EQ(pc.open("partner").sum("dlh"), 4 * 777);
}

TEST_F(ServerPartners, RefusedQueryIsNoValueOfZero) {
    NEEDS_SIMULATED_SERVER();
    // Each call meets one refused text and must answer with no value, since a 0 would read as
    // nothing ordered or nothing owed.
    company->server.refuse("famiesto");
    company->server.refuse("dod_fakt");
    EXPECT_EQ(engine.vypnrobj("A"), std::nullopt);
    EXPECT_EQ(engine.vypsaldo("A"), std::nullopt);
    EXPECT_THAT(errors, SizeIs(2));
}

TEST_F(ServerPartners, AddressFileSendsOnePartnerToTheOtherInstallation) {
    NEEDS_SIMULATED_SERVER();
    add_invoices();
    odbc::Connection& other = company->server.create_database("tovrasq");
    other.execute(
        "CREATE TABLE odb_fakt (pdoklad NCHAR(14), partner NCHAR(4), faktura NCHAR(9), doklad NCHAR(9), "
        "nazov NCHAR(9), dat_vyst DATE, dat_splat DATE, cena NUMERIC(9,2), platba NUMERIC(9,2), storno "
        "DATE)");
    other.execute("INSERT INTO odb_fakt (partner, cena, platba) VALUES ('D''x', 500, 100), ('A', 1, 0)");
    // The name in the file has a blank before it, a line end after it and a quote inside. The
    // statement must hold it trimmed, with the quote doubled.
    pc.files.write("C:\\VIRMO\\belonix.xxx", " far'away\r\n");
    pc.variables.set("e_extuser", "guest");
    pc.variables.set("e_extpass", "se'cret");

    // 500 - 100 = 400 comes from the other database; the invoice of 7 in the own books would show
    // if the file were ignored.
    EXPECT_EQ(engine.vypsaldo("D'x"), 400);
    EXPECT_THAT(company->server.statements(), Contains(HasSubstr("N'far''away'; N'guest'; N'se''cret'")));

    company->server.refuse("OPENROWSET");
    // The refused statement contains the user name and the password, so every text shown to the
    // user is searched for parts of both.
    pc.runtime.error_handler = {};
    EXPECT_EQ(engine.vypsaldo("D'x"), 0);
    for (const Lines& said : {pc.dialogs.texts(), pc.dialogs.lines, pc.dialogs.notices})
        EXPECT_THAT(said, Each(Not(AnyOf(HasSubstr("cret"), HasSubstr("guest")))));
}

}  // namespace
}  // namespace virmo::accounting
