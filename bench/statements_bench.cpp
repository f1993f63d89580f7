// A full run of the financial statements against SQLite's grouped sum over the same join.
//
// Both read files that are in the page cache, on one thread. SQLite has the documents under their primary key
// and keeps amounts as whole cents. It makes only the turnover; our run also makes the opening state, and
// writes the digest and the three statements.

#include <random>

#include "accounting/vyp_vykazy.h"
#include "harness.h"
#include "platform/db/transaction.h"
#include "sqlite_peer.h"
#include "support/installation/installation.h"

namespace virmo::bench {
namespace {

constexpr int line_count = 1'000'000;
constexpr int lines_per_document = 4;

/// The same books on both sides: a year of documents over some 300 accounts and 10 cost centres.
void write_books(test::AppWorkstation& pc, Peer& peer) {
    peer.execute(
        "BEGIN; CREATE TABLE doklady (pdoklad TEXT PRIMARY KEY, datum INTEGER, zakltyp TEXT);"
        "CREATE TABLE pdennik (pdoklad TEXT, ucet TEXT, stredisko TEXT, ma_dat INTEGER, dal INTEGER, nazov "
        "TEXT)");
    Peer::Statement insert_document(peer, "INSERT INTO doklady VALUES (?, ?, ?)");
    Peer::Statement insert_line(peer, "INSERT INTO pdennik VALUES (?, ?, ?, ?, ?, ?)");
    db::Cursor& documents = pc.open("doklady");
    db::Cursor& lines = pc.open("pdennik");
    db::Transaction transaction(pc.session);

    const std::vector<db::Row> chart = pc.open("osnova").collect(db::where_holds("druh <> 'Z'"));
    const std::string text = "Faktúra za tovar a služby";
    std::mt19937 random(1);
    std::string key;
    std::int64_t cents = 0;
    for (int i = 0; i < line_count; ++i) {
        if (i % lines_per_document == 0) {
            key = fmt::format("D{:013}", i);
            const Date date = Date(2025, 1, 1).plus_days(std::int64_t{i} * 365 / line_count);
            documents.append({{"pdoklad", key}, {"datum", date}});
            insert_document.run(key, date.julian(), std::string());
        }
        const bool is_debit = i % 2 == 0;
        if (is_debit) cents = random() % 5'000'000;
        const std::int64_t debit = is_debit ? cents : 0, credit = cents - debit;
        const std::string account =
            chart[random() % chart.size()].trimmed("ucet") + "00" + char('1' + random() % 5);
        const std::string centre = std::to_string(10 + random() % 10);
        lines.append({{"primkey", i + 1},
                      {"pdoklad", key},
                      {"ucet", account},
                      {"stredisko", centre},
                      {"ma_dat", Decimal::scaled(debit, 2)},
                      {"dal", Decimal::scaled(credit, 2)},
                      {"nazov", text}});
        insert_line.run(key, account, centre, debit, credit, text);
    }
    transaction.commit();
    peer.execute("COMMIT; ANALYZE");
    pc.session.close_all();
}

int run() {
    Figures figures("Financial statements against SQLite, 1,000,000 journal lines");
    test::Installation installation(test::Scratch::Place::disk);
    test::AppWorkstation pc = installation.at_company();
    Peer peer(installation / "books.db");
    write_books(pc, peer);

    const Date end(2025, 11, 30);
    pc.variables.set("zac_ob", Date(2025, 1, 1));
    pc.variables.set("kon_ob", end);
    pc.session.open_container("ucty");
    accounting::vyp_vykazy statements(pc.runtime);
    const double ours = seconds([&] { figures.require(statements.vyp_komplet(), "the run succeeds"); });

    Peer::Statement grouped(peer,
                            "SELECT ucet, stredisko, SUM(ma_dat), SUM(dal) FROM pdennik l JOIN doklady d "
                            "ON l.pdoklad = d.pdoklad WHERE zakltyp NOT IN ('Z', 'P') AND datum <= ? "
                            "GROUP BY ucet, stredisko");
    std::int64_t debits = 0;
    const double theirs = seconds([&] {
        debits = 0;
        for (bool found = grouped.run(end.julian()); found; found = grouped.next())
            debits += grouped.integer(2);
    });
    figures.ratio("full run", ours, theirs, 1.5);

    const auto total = [&](int line) {
        return pc.session["rozvaha"].first(db::where("riadok", line))->number("ks");
    };
    figures.require(pc.session["pden"].sum("ma_dat") * 100 == debits, "both find the same");
    figures.require(total(1) == total(61) && !total(1).is_zero(), "assets equal liabilities");
    return figures.exit_status();
}

}  // namespace
}  // namespace virmo::bench

int main() {
    return virmo::bench::run();
}
