// The table engine against SQLite on the same million journal lines.
//
// Both read a file that is in the page cache, through a shared opening, on one thread. SQLite runs prepared
// statements, keeps amounts as whole cents, and may cache the whole table and sort in memory. Both sync the
// index that they build.

#include <random>

#include "harness.h"
#include "platform/db/select.h"
#include "platform/db/session.h"
#include "sqlite_peer.h"
#include "support/machine.h"
#include "support/process.h"

namespace virmo::bench {
namespace {

constexpr int line_count = 1'000'000;
constexpr int lines_per_document = 4;
constexpr int seek_count = 100'000;

// What both engines are given. At most one of the two amounts is other than zero, and they are
// whole cents so that neither side rounds.
struct Line {
    std::string doklad;
    Date datum;
    std::string ucet;
    std::string stredisko;
    std::int64_t ma_dat;  ///< in cents
    std::int64_t dal;
    std::string popis;
};

/// Distinct, and in no order.
std::string document_number(std::int64_t document) {
    // The modulus is a prime above the number of documents, 250,000, so no two documents get the
    // same number. Document 1 gives FV00007919 and document 127 gives FV00005710, as 1,005,713
    // passes the modulus.
    return fmt::format("FV{:08}", document * 7'919 % 1'000'003);
}

// The fixed seed gives the same lines on each call, so both tables hold the same rows in the same
// order. The line lives only as long as the call of take.
void for_each_line(const std::function<void(const Line&)>& take) {
    std::mt19937 random(1);
    for (int i = 0; i < line_count; ++i) {
        const std::int64_t amount = random() % 5'000'000;
        // There are 40 times 5 accounts, from 311000 to 701004, all of six digits as the column
        // needs, and 10 centres, which makes at most 2,000 groups for the grouped sum. The 366
        // days cover the leap year 2024 and do not leave it.
        take({.doklad = document_number(i / lines_per_document),
              .datum = Date(2024, 1, 1).plus_days(random() % 366),
              .ucet = std::to_string(311'000 + random() % 40 * 10'000 + random() % 5),
              .stredisko = std::to_string(10 + random() % 10),
              .ma_dat = i % 2 == 0 ? amount : 0,
              .dal = i % 2 == 0 ? 0 : amount,
              .popis = fmt::format("Faktúra za tovar a služby č. {}", i / lines_per_document)});
    }
}

// The order of the members matters: they are made from top to bottom, and files is given the disk,
// environment the clock, and session both files and environment.
struct Workstation {
    explicit Workstation(const test::Drives& drives) : files(disk, drives.directory(), drives / "c/VIRMO") {}

    host::PosixFileSystem disk;
    host::Files files;
    host::SystemClock clock;
    expr::Environment environment{clock};
    db::Session session{files, environment};
};

void write_table(db::Session& session) {
    const db::Fields fields = db::parse_fields(
        "doklad C(10), datum D, ucet C(6), stredisko C(2), ma_dat N(14,2), dal N(14,2), popis C(40)");
    const auto lines = session.make_cursor(fields);
    for_each_line([&](const Line& line) {
        // Cents become amounts with two decimals here: 12345 is stored as 123.45.
        lines->append_values(std::vector<Value>{line.doklad, line.datum, line.ucet, line.stredisko,
                                                Decimal::scaled(line.ma_dat, 2), Decimal::scaled(line.dal, 2),
                                                line.popis});
    });
    lines->copy_to("dennik");
}

void write_table(Peer& peer) {
    // The transaction stays open until the COMMIT below, so that the million inserts are committed
    // once and not one by one.
    peer.execute(
        "BEGIN; CREATE TABLE dennik (doklad TEXT, datum INTEGER, ucet TEXT, stredisko TEXT, ma_dat INTEGER, "
        "dal INTEGER, popis TEXT)");
    Peer::Statement insert(peer, "INSERT INTO dennik VALUES (?, ?, ?, ?, ?, ?, ?)");
    for_each_line([&](const Line& line) {
        // Days are stored as Julian day numbers, so that comparing integers compares dates.
        insert.run(line.doklad, line.datum.julian(), line.ucet, line.stredisko, line.ma_dat, line.dal,
                   line.popis);
    });
    peer.execute("COMMIT");
}

/// Times two pieces of work, each of which gives a checksum of what it found.
void race(Figures& figures, std::string_view what, double limit, const std::function<Decimal()>& ours,
          const std::function<Decimal()>& theirs) {
    Decimal our_result;
    Decimal their_result;
    figures.ratio(what, seconds([&] { our_result = ours(); }, 5),
                  seconds([&] { their_result = theirs(); }, 5), limit);
    // The results are those of the last runs. A zero is refused because two sides that both found
    // nothing would agree as well.
    figures.require(our_result == their_result && !our_result.is_zero(), "both find the same");
}

Decimal filtered_sum(const db::Cursor& journal) {
    return journal.sum(
        "ma_dat",
        db::where_holds("datum >= zac_ob .AND. datum <= kon_ob .AND. stredisko <> '12' .AND. ma_dat > 1000"));
}

void compare_scans(Figures& figures, db::Session& session, Peer& peer) {
    const auto journal = session.open_private("dennik");
    const expr::Variables& variables = session.environment().variables;
    // The amounts here are in cents, so 100000 is the same bound as the 1000 in filtered_sum. The
    // two conditions must be changed together.
    Peer::Statement filtered(peer,
                             "SELECT SUM(ma_dat) FROM dennik WHERE datum >= ? AND datum <= ? AND stredisko "
                             "<> '12' AND ma_dat > 100000");
    race(
        figures, "filtered scan", 1.0, [&] { return filtered_sum(*journal); },
        [&] {
            // Runs when the lambda is left, after the sum has been read from the statement.
            const Finally finish([&] { filtered.finish(); });
            filtered.run(variables.date("zac_ob").julian(), variables.date("kon_ob").julian());
            return Decimal::scaled(filtered.integer(0), 2);
        });

    constexpr const char* turnovers =
        "SELECT ucet, stredisko, SUM(ma_dat), SUM(dal) FROM dennik GROUP BY ucet, stredisko";
    Peer::Statement grouped(peer, turnovers);
    // Each group's ma_dat is multiplied by its position, counted from 1, so groups in another
    // order would give another checksum. Ours is in whole units and is brought to cents at the
    // end: a first group of 5.00 and 2.00 gives (5 * 1 - 2) * 100 = 300, as 500 * 1 - 200 does for
    // the peer.
    race(
        figures, "grouped sum", 1.0,
        [&] {
            Decimal checksum;
            for (const db::Row& row : db::query(session, turnovers)->collect())
                checksum += row.number(2) * row.record() - row.number(3);
            return checksum * 100;
        },
        [&] {
            Decimal checksum;
            std::int64_t record = 0;
            for (bool found = grouped.run(); found; found = grouped.next())
                checksum += grouped.integer(2) * ++record - grouped.integer(3);
            return checksum;
        });
}

void compare_index_builds(Figures& figures, db::Session& session, Peer& peer) {
    const auto journal = session.open_private("dennik", db::Sharing::exclusive);
    // The tags are dropped before each run, outside the measured time, so the index of the last
    // run remains. The seeks need it.
    const double ours = seconds(
        [&] {
            journal->add_tag({"doklad", "doklad"}), journal->sync();
        },
        3, [&] { journal->drop_all_tags(); });
    // The first preparation finds no index to drop, hence IF EXISTS.
    const double theirs = seconds([&] { peer.execute("CREATE INDEX doklad ON dennik (doklad)"); }, 3,
                                  [&] { peer.execute("DROP INDEX IF EXISTS doklad"); });
    figures.ratio("index build", ours, theirs, 1.0);
}

/// Each seek stands alone on both sides, so it sees what others have committed.
void compare_seeks(Figures& figures, db::Session& session, Peer& peer) {
    std::mt19937 random(2);
    std::vector<std::string> sought(seek_count);
    // Drawn from the documents that were written, so every number exists; some are sought more
    // than once.
    for (std::string& number : sought) number = document_number(random() % (line_count / lines_per_document));

    const auto journal = session.open_private("dennik");
    Peer::Statement seek(peer, "SELECT ma_dat FROM dennik WHERE doklad = ? LIMIT 1");
    // Four lines share each number and their ma_dat differ, every second one being zero, so the
    // sums agree only if both sides land on the same line of a document.
    race(
        figures, "seek", 1.5,
        [&] {
            Decimal sum;
            for (const std::string& number : sought)
                sum += journal->find("doklad", number) ? journal->number("ma_dat") : 0;
            return sum * 100;
        },
        [&] {
            std::int64_t sum = 0;
            for (const std::string& number : sought) {
                sum += seek.run(number) ? seek.integer(0) : 0;
                seek.finish();
            }
            return sum;
        });
}

int run() {
    Figures figures("Table engine against SQLite, 1,000,000 rows");
    const test::Drives drives(test::Scratch::Place::disk);
    Workstation workstation(drives);
    db::Session& session = workstation.session;
    // Both scans read these two bounds. With both ends included they span 183 of the 366 days, so
    // about half of the lines pass the test of the date.
    session.environment().variables.set("zac_ob", Date(2024, 4, 1));
    session.environment().variables.set("kon_ob", Date(2024, 9, 30));

    // In a process of its own, so that the rows do not count as memory that the scan needs.
    figures.require(test::Child([&] { write_table(session); }).wait() == 0, "the table is written");
    // The text and number columns alone are 86 characters wide, so a scan that kept the million
    // rows in memory would pass this limit.
    figures.at_most("memory of a scan", peak_megabytes([&] { filtered_sum(session.open("dennik")); }), 50,
                    "MB");

    Peer peer(drives / "d/dennik.db");
    write_table(peer);
    compare_scans(figures, session, peer);
    // Must come before the seeks, which use the doklad index that it leaves on both sides, and
    // after the scans, which run on tables without one.
    compare_index_builds(figures, session, peer);
    compare_seeks(figures, session, peer);
    return figures.exit_status();
}

}  // namespace
}  // namespace virmo::bench

int main() {
    return virmo::bench::run();
}
